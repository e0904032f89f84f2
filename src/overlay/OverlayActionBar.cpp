// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/OverlayActionBar.h"

#include "ui/GhostButtonStyle.h"
#include "ui/GradientButtonStyle.h"
#include "ui/HUDBackground.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QFrame>
#include <QHBoxLayout>

namespace quillo {

namespace {
constexpr int transparentPadding = 16;
}

OverlayActionBar::OverlayActionBar(bool large, std::function<bool(OverlayIntent)> available, QWidget *parent)
    : QWidget(parent), m_large(large)
{
    const qreal H = large ? 40 : 28;
    const qreal R = large ? 12 : 9;
    const int pad = large ? 6 : 5;
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto *glass = new HUDBackground(large ? 18 : 14, true, transparentPadding, this);
    outer->addWidget(glass);
    auto *row = new QHBoxLayout(glass);
    // The background's own margins already keep the transparent padding.
    row->setContentsMargins(pad, pad, pad, pad);
    row->setSpacing(large ? 6 : 4);

    const auto add = [&](StyledButton *button, void (OverlayActionBar::*signal)()) {
        if (large)
            button->setFont(Theme::systemFont(14, QFont::DemiBold));
        connect(button, &QAbstractButton::clicked, this, signal);
        row->addWidget(button);
    };
    const auto ghost = [&](const QString &text) {
        return new StyledButton(std::make_unique<GhostButtonStyle>(R, H, false), text, glass);
    };
    add(new StyledButton(std::make_unique<GradientButtonStyle>(R, H, large ? 16 : 12),
                         large ? tr("Capture Screenshot") : tr("Capture") + QStringLiteral("  ↩"), glass),
        &OverlayActionBar::capture);
    add(ghost(tr("Copy")), &OverlayActionBar::copy);
    StyledButton *annotate = ghost(tr("Annotate"));
    annotate->setEnabled(!available || available(OverlayIntent::of(OverlayIntent::Kind::annotate)));
    add(annotate, &OverlayActionBar::annotate);
    StyledButton *ask = ghost(tr("Ask Claude"));
    ask->setToolTip(tr("Ask Claude about this area"));
    ask->setEnabled(!available || available(OverlayIntent::of(OverlayIntent::Kind::askClaude)));
    add(ask, &OverlayActionBar::askClaude);
    auto *divider = new QFrame(glass);
    divider->setFixedSize(1, large ? 24 : 18);
    divider->setStyleSheet(QStringLiteral("background: %1").arg(Theme::separator().name(QColor::HexArgb)));
    row->addSpacing(2);
    row->addWidget(divider);
    row->addSpacing(2);
    add(ghost(large ? tr("Cancel") : tr("Esc")), &OverlayActionBar::cancel);
}

QStringList OverlayActionBar::buttonTexts() const
{
    QStringList texts;
    for (const StyledButton *button : findChildren<StyledButton *>())
        texts << button->text();
    return texts;
}

} // namespace quillo
