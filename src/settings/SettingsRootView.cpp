// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsRootView.h"

#include "settings/SettingsPage.h"
#include "settings/SettingsRouter.h"
#include "settings/SettingsSidebar.h"
#include "settings/SettingsTabInfo.h"
#include "settings/SettingsText.h"
#include "ui/Theme.h"
#include "ui/ToastView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace quillo {

namespace {

// The sidebar's background, a shade off the window's, with a hairline along its trailing edge.
class SidebarPane : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::fill());
        painter.fillRect(QRect(width() - 1, 0, 1, height()), Theme::separator());
    }
};

} // namespace

SettingsRootView::SettingsRootView(SettingsRouter &router, const SettingsPageContext &context,
                                   QWidget *parent)
    : QWidget(parent), m_router(router), m_context(context)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *pane = new SidebarPane(this);
    auto *paneLayout = new QVBoxLayout(pane);
    paneLayout->setContentsMargins(0, 12, 1, 12);
    m_sidebar = new SettingsSidebar(router.tab(), pane);
    paneLayout->addWidget(m_sidebar);
    layout->addWidget(pane);

    auto *detail = new QWidget(this);
    auto *detailLayout = new QVBoxLayout(detail);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->setSpacing(0);
    m_title = new SettingsText(QString(), Theme::systemFont(15, QFont::DemiBold), &Theme::text, detail);
    m_title->setContentsMargins(horizontalPadding, 14, horizontalPadding, 4);
    detailLayout->addWidget(m_title);
    m_scroll = new QScrollArea(detail);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    detailLayout->addWidget(m_scroll, 1);
    layout->addWidget(detail, 1);
    m_toast = new ToastView(router.toast(), detail, toastMargin);

    connect(m_sidebar, &SettingsSidebar::tabChosen, &router, &SettingsRouter::setTab);
    connect(&router, &SettingsRouter::tabChanged, this, [this](SettingsTab tab) {
        m_sidebar->setTab(tab);
        showPage();
    });
    showPage();
}

void SettingsRootView::showPage()
{
    const SettingsTab tab = m_router.tab();
    m_title->setText(SettingsTabInfo::of(tab).title);
    // A new holder each time: the page's own state starts afresh and the view is back at the top.
    auto *holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    row->setSpacing(0);
    m_page = new SettingsPage(tab, m_context, holder);
    m_page->setMaximumWidth(maximumPageWidth);
    row->addStretch(0);
    row->addWidget(m_page, 1);
    row->addStretch(0);
    m_scroll->setWidget(holder);
    m_scroll->verticalScrollBar()->setValue(0);
    m_toast->raise();
}

} // namespace quillo
