// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/QuickAccessPage.h"

#include "core/Preferences.h"
#include "settings/SettingBinding.h"
#include "settings/SettingControls.h"
#include "settings/SettingsGroup.h"
#include "settings/ToggleRow.h"
#include "ui/HSlider.h"

#include <QVBoxLayout>

namespace quillo {

using namespace SettingControls;

QuickAccessPage::QuickAccessPage(const SettingsPageContext &context, QWidget *parent) : QWidget(parent)
{
    QuickAccessPreferences &qa = context.prefs.quickAccess();
    QVBoxLayout *layout = pageLayout(this);

    auto *overlay = new SettingsGroup(tr("Overlay"), QString(), this);
    overlay->addRow(new SettingsRow(tr("Position on screen"), QString(),
                                    enumPopup<QAPosition>(new SettingBinding(qa, "qaPosition"), 120)));
    overlay->addRow(new ToggleRow(tr("Move to the active display"),
                                  tr("Thumbnails follow the screen with the cursor on multi-display setups."),
                                  new SettingBinding(qa, "qaFollowActiveDisplay")));
    overlay->addRow(new SettingsRow(
        tr("Overlay size"), QString(),
        tickSlider(new SettingBinding(qa, "qaSize"), {tr("Small"), tr("Medium"), tr("Large")}, 240)));
    layout->addWidget(overlay);

    auto *autoClose = new SettingsGroup(tr("Auto-close"), QString(), this);
    auto *closes = new ToggleRow(tr("Close automatically"), QString(), new SettingBinding(qa, "qaAutoClose"));
    autoClose->addRow(closes);
    const auto isOn = [](const QVariant &value) { return value.toBool(); };
    for (auto [label, property] :
         {std::pair{tr("Action on close"), enumPopup<QAAction>(new SettingBinding(qa, "qaAction"), 120)},
          std::pair{tr("After"), enumPopup<QAInterval>(new SettingBinding(qa, "qaInterval"), 120)}}) {
        auto *row = new SettingsRow(label, QString(), property, true, qa.qaAutoClose());
        follow(row, &closes->binding(), isOn);
        autoClose->addRow(row);
    }
    layout->addWidget(autoClose);

    auto *behavior = new SettingsGroup(tr("Behavior"), QString(), this);
    behavior->addRow(
        new ToggleRow(tr("Close after dragging out"), QString(), new SettingBinding(qa, "qaCloseAfterDrag")));
    behavior->addRow(
        new SettingsRow(tr("Save button"), QString(),
                        enumPopup<QASaveBehavior>(new SettingBinding(qa, "qaSaveBehavior"), 140)));
    layout->addWidget(behavior);
}

} // namespace quillo
