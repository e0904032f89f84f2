// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scrolling/ScrollHUDView.h"

#include "scrolling/ScrollingCapture.h"
#include "ui/GhostButtonStyle.h"
#include "ui/GradientButtonStyle.h"
#include "ui/HUDBackground.h"
#include "ui/IconLibrary.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillo {

namespace {

constexpr int transparentPadding = 14;
const QString symbol = QStringLiteral("arrow.up.and.down.text.horizontal");

// Plain text only, in one font and colour.
QLabel *label(const QFont &font, const QColor &color, QWidget *parent)
{
    auto *text = new QLabel(parent);
    text->setTextFormat(Qt::PlainText);
    text->setFont(font);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, color);
    text->setPalette(palette);
    return text;
}

} // namespace

ScrollHUDView::ScrollHUDView(ScrollingCapture *capture, QWidget *parent) : QWidget(parent), m_capture(capture)
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto *glass = new HUDBackground(14, true, transparentPadding, this);
    m_glass = glass;
    outer->addWidget(glass);
    auto *row = new QHBoxLayout(glass);
    row->setSpacing(8);
    // The background's own margins already keep the transparent padding and the shadow's room.
    row->setContentsMargins(10, 6, 10, 6);

    auto *icon = new QLabel(glass);
    icon->setPixmap(IconLibrary::pixmap(symbol, 16, Theme::accent(), devicePixelRatioF()));
    row->addWidget(icon);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    m_title = label(Theme::systemFont(12, QFont::DemiBold), Theme::text(), glass);
    m_height = label(Theme::monoSmallFont(), Theme::textSecondary(), glass);
    texts->addWidget(m_title);
    texts->addWidget(m_height);
    auto *textBox = new QWidget(glass);
    textBox->setLayout(texts);
    texts->setContentsMargins(0, 0, 0, 0);
    textBox->setMinimumWidth(130);
    row->addWidget(textBox);

    m_autoButton = new StyledButton(std::make_unique<GhostButtonStyle>(8, 26, true), QString(), glass);
    m_cancelButton = new StyledButton(std::make_unique<GhostButtonStyle>(8, 26, false), tr("Cancel"), glass);
    m_doneButton = new StyledButton(std::make_unique<GradientButtonStyle>(8, 26, 10),
                                    tr("Done") + QStringLiteral(" ↩"), glass);
    for (StyledButton *button : {m_autoButton, m_cancelButton, m_doneButton})
        row->addWidget(button);
    connect(m_autoButton, &QAbstractButton::clicked, this, &ScrollHUDView::autoScrollToggled);
    connect(m_cancelButton, &QAbstractButton::clicked, this, &ScrollHUDView::cancelled);
    connect(m_doneButton, &QAbstractButton::clicked, this, &ScrollHUDView::done);
    connect(capture, &ScrollingCapture::stitchedHeightChanged, this, &ScrollHUDView::refresh);
    connect(capture, &ScrollingCapture::autoScrollingChanged, this, &ScrollHUDView::refresh);
    refresh();
}

QMargins ScrollHUDView::visibleMargins() const
{
    return m_glass->contentsMargins();
}

QString ScrollHUDView::title() const
{
    return m_title->text();
}

QString ScrollHUDView::heightText() const
{
    return m_height->text();
}

void ScrollHUDView::refresh()
{
    const bool automatic = m_capture->autoScrolling();
    m_title->setText(automatic ? tr("Auto-scrolling…") : tr("Scroll down slowly"));
    m_height->setText(tr("%1 px captured").arg(m_capture->stitchedHeight()));
    m_autoButton->setText(automatic ? tr("Stop auto") : tr("Auto-scroll"));
    m_autoButton->updateGeometry();
}

} // namespace quillo
