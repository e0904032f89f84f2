// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "delivery/SelectionBar.h"

#include "delivery/QuickAccessController.h"
#include "ui/GhostButtonStyle.h"
#include "ui/HUDBackground.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace quillo {

SelectionBar::SelectionBar(int count, QuickAccessController *controller, QWidget *parent)
    : QWidget(parent), m_count(count), m_controller(controller)
{
    constexpr int outside = 10;
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *background = new HUDBackground(12, true, outside);
    outer->addWidget(background);
    auto *row = new QHBoxLayout(background);
    row->setContentsMargins(outside + 4, outside + 4, outside + 4, outside + 4);
    row->setSpacing(2);
    auto *label = new QLabel(tr("%1 selected").arg(count));
    label->setFont(Theme::systemFont(11, QFont::DemiBold));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Theme::textSecondary());
    label->setPalette(palette);
    label->setContentsMargins(8, 0, 8, 0);
    row->addWidget(label);
    const auto addButton = [this, row](const QString &text, void (QuickAccessController::*action)()) {
        auto *button = new StyledButton(std::make_unique<GhostButtonStyle>(8, 24, false), text);
        button->setFont(Theme::systemFont(12));
        connect(button, &QAbstractButton::clicked, this, [this, action] {
            if (m_controller)
                (m_controller->*action)();
        });
        row->addWidget(button);
    };
    addButton(tr("Copy all"), &QuickAccessController::copySelected);
    addButton(tr("Save all"), &QuickAccessController::saveSelected);
    addButton(tr("Dismiss"), &QuickAccessController::dismissSelected);
    resize(sizeHint());
}

} // namespace quillo
