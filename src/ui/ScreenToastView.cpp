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
#include <QTextLayout>
#include <QVBoxLayout>
#include <cmath>

namespace quillo {

namespace {

constexpr int shadowMargin = 16;
constexpr int detailMaxWidth = 320;

QLabel *textLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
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
    m_title = textLabel(title, Theme::systemFont(12.5, QFont::DemiBold), glass);
    texts->addWidget(m_title);
    if (detail) {
        const QFont font = Theme::systemFont(11);
        // Already broken into the lines shown: the label must not wrap them again (a wrapping label picks
        // a narrow width and a height for fewer lines, which cut the detail off).
        m_detail = textLabel(clippedDetail(*detail, font, detailMaxWidth), font, glass);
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
    applyColors();
}

void ScreenToastView::applyColors()
{
    setTextColor(m_title, Theme::text());
    if (m_detail)
        setTextColor(m_detail, Theme::textSecondary());
}

void ScreenToastView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A switch of scheme while the toast is up recolours its texts.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void ScreenToastView::setDetail(const QString &detail)
{
    if (m_detail)
        m_detail->setText(clippedDetail(detail, m_detail->font(), detailMaxWidth));
}

QString ScreenToastView::clippedDetail(const QString &text, const QFont &font, int width, int lines)
{
    if (lines <= 0 || text.isEmpty())
        return text;
    // A visible character is at least a pixel wide, so the lines shown never hold more than this; the
    // rest of the text is never laid out.
    const qsizetype reach = qsizetype(lines) * width * 2;
    QString flowing = text.left(reach);
    const bool more = text.size() > reach;
    flowing.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flowing, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList shown;
    layout.beginLayout();
    // Only the lines shown are laid out: the cost follows the width, not the length of the text.
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const int end = line.textStart() + line.textLength();
        if (i == lines - 1 && (end < flowing.size() || more)) {
            QString rest = flowing.mid(line.textStart());
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            rest += QChar(0x2026);
            shown << QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        shown << flowing.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return shown.join(QLatin1Char('\n'));
}

} // namespace quillo
