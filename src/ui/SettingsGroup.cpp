// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SettingsGroup.h"

#include "ui/SettingsText.h"
#include "ui/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quillo {

namespace {

// The card behind the rows; it draws the dividers itself so that a row shown or hidden later needs none.
class GroupCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()), SettingsGroup::cardRadius, SettingsGroup::cardRadius);
        painter.fillPath(card, Theme::fill());
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Theme::separator(), 1));
        bool first = true;
        for (const QObject *child : children()) {
            const auto *row = qobject_cast<const QWidget *>(child);
            if (!row || row->isHidden())
                continue;
            if (!first)
                painter.drawLine(SettingsGroup::dividerInset, row->y(), width() - 1, row->y());
            first = false;
        }
    }
};

} // namespace

SettingsGroup::SettingsGroup(const QString &title, const QString &footer, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, bottomPadding);
    if (!title.isEmpty()) {
        m_title = new SettingsText(title, Theme::headlineFont(), &Theme::text, this);
        m_title->setContentsMargins(2, 0, 0, 0);
        layout->addWidget(m_title);
    }
    m_card = new GroupCard(this);
    m_cardLayout = new QVBoxLayout(m_card);
    m_cardLayout->setSpacing(0);
    m_cardLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_card);
    if (!footer.isEmpty()) {
        m_footer = new SettingsText(footer, Theme::captionFont(), &Theme::textSecondary, this);
        m_footer->setWordWrap(true);
        m_footer->setContentsMargins(2, 0, 0, 0);
        layout->addWidget(m_footer);
    }
}

void SettingsGroup::addRow(QWidget *row)
{
    m_rows << row;
    m_cardLayout->addWidget(row);
}

} // namespace quillo
