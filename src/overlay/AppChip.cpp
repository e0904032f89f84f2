// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/AppChip.h"

#include "overlay/PlainLabel.h"
#include "ui/HUDBackground.h"
#include "ui/Theme.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

namespace quillo {

namespace {

constexpr int maxTitleWidth = 260;

} // namespace

AppChip::AppChip(QWidget *parent) : QWidget(parent)
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto *glass = new HUDBackground(9, false, 0, this);
    glass->setFixedHeight(26);
    outer->addWidget(glass);
    auto *row = new QHBoxLayout(glass);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(6);
    m_icon = new QLabel(glass);
    m_icon->setFixedSize(16, 16);
    m_icon->setScaledContents(true);
    m_app = new PlainLabel(QString(), Theme::systemFont(12, QFont::DemiBold), Theme::text(), glass);
    m_title = new PlainLabel(QString(), Theme::systemFont(12), Theme::textSecondary(), glass);
    row->addWidget(m_icon);
    row->addWidget(m_app);
    row->addWidget(m_title);
}

void AppChip::show(const QImage &icon, const QString &app, const QString &title)
{
    m_icon->setVisible(!icon.isNull());
    if (!icon.isNull())
        m_icon->setPixmap(QPixmap::fromImage(icon));
    m_app->setText(app);
    m_title->setVisible(!title.isEmpty());
    m_title->setText(QFontMetrics(m_title->font()).elidedText(title, Qt::ElideRight, maxTitleWidth));
    adjustSize();
    QWidget::show();
}

QString AppChip::appText() const
{
    return m_app->text();
}

QString AppChip::titleText() const
{
    return m_title->isVisibleTo(this) ? m_title->text() : QString();
}

bool AppChip::hasIcon() const
{
    return m_icon->isVisibleTo(this);
}

} // namespace quillo
