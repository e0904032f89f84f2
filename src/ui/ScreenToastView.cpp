// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ScreenToastView.h"

#include "ui/GradientButtonStyle.h"
#include "ui/HUDBackground.h"
#include "ui/IconLibrary.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

namespace quillo {

namespace {

constexpr int shadowMargin = 16;
constexpr int detailMaxWidth = 320;

QLabel *textLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// At most two lines within the width; the rest is cut short with an ellipsis.
QString twoLines(const QString &text, const QFont &font, int width)
{
    const QFontMetricsF metrics(font);
    if (metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height() <=
        2 * metrics.lineSpacing() + 1)
        return text;
    QString shorter = text;
    while (!shorter.isEmpty()) {
        shorter.chop(1);
        const QString candidate = shorter.trimmed() + QChar(0x2026);
        if (metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, candidate).height() <=
            2 * metrics.lineSpacing() + 1)
            return candidate;
    }
    return QString(QChar(0x2026));
}

} // namespace

ScreenToastView::ScreenToastView(const QString &title, const std::optional<QString> &detail,
                                 const QString &symbol, const std::optional<QString> &actionTitle,
                                 QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *glass = new HUDBackground(14, true, shadowMargin, this);
    outer->addWidget(glass);

    auto *row = new QHBoxLayout(glass);
    row->setContentsMargins(14, 9, 14, 9);
    row->setSpacing(10);
    auto *icon = new QLabel(glass);
    icon->setPixmap(IconLibrary::pixmap(symbol, 17, Theme::accent(), devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(textLabel(title, Theme::systemFont(12.5, QFont::DemiBold), Theme::text(), glass));
    if (detail) {
        const QFont font = Theme::systemFont(11);
        m_detail = textLabel(twoLines(*detail, font, detailMaxWidth), font, Theme::textSecondary(), glass);
        m_detail->setWordWrap(true);
        // A wrapping label would otherwise pick a narrow width; it takes its text's width up to 320.
        const int natural = int(std::ceil(QFontMetricsF(font).horizontalAdvance(m_detail->text())));
        m_detail->setFixedWidth(std::min(natural, detailMaxWidth));
        texts->addWidget(m_detail);
    }
    row->addLayout(texts);

    if (actionTitle) {
        m_actionButton =
            new StyledButton(std::make_unique<GradientButtonStyle>(8, 24, 10), *actionTitle, glass);
        connect(m_actionButton, &QAbstractButton::clicked, this, &ScreenToastView::actionTriggered);
        row->addWidget(m_actionButton, 0, Qt::AlignVCenter);
    }
    outer->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace quillo
