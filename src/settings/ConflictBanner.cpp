// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ConflictBanner.h"

#include "settings/SettingsText.h"
#include "ui/GradientButtonStyle.h"
#include "ui/IconLibrary.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quillo {

namespace {
// The amber of the ink palette.
constexpr quint32 warningColor = 0xFFB020;
} // namespace

ConflictBanner::ConflictBanner(const QString &title, const QString &detail, const QString &button,
                               QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    auto *icon = new QLabel(this);
    icon->setPixmap(IconLibrary::pixmap(QStringLiteral("exclamationmark.triangle.fill"), 16,
                                        Theme::colorFromHex(warningColor), devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    m_title = new SettingsText(title, Theme::headlineFont(), &Theme::text, this);
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    m_detail = new SettingsText(detail, Theme::captionFont(), &Theme::textSecondary, this);
    m_detail->setWordWrap(true);
    column->addWidget(m_detail);
    if (!button.isEmpty()) {
        column->addSpacing(6);
        m_button = new StyledButton(std::make_unique<GradientButtonStyle>(8, 26, 12), button, this);
        connect(m_button, &StyledButton::clicked, this, &ConflictBanner::buttonClicked);
        column->addWidget(m_button, 0, Qt::AlignLeft);
    }
    row->addLayout(column, 1);
}

void ConflictBanner::setDetail(const QString &detail)
{
    m_detail->setText(detail);
}

void ConflictBanner::setTitle(const QString &title)
{
    m_title->setText(title);
}

void ConflictBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Theme::accent();
    fill.setAlphaF(0.18);
    QColor border = Theme::accent();
    border.setAlphaF(0.35);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(card, fill);
    painter.setPen(QPen(border, 1));
    painter.drawPath(card);
}

} // namespace quillo
