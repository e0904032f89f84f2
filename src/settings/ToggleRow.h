// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/SettingsRow.h"

namespace quillo {

class HToggle;
class SettingBinding;

// A settings row whose control is a switch bound to a Bool setting: it shows the setting as it is now and
// writes it when the user flips the switch.
class ToggleRow : public SettingsRow
{
    Q_OBJECT

public:
    // The row takes the binding.
    ToggleRow(const QString &label, const QString &help, SettingBinding *isOn, bool dependent = false,
              bool dependentEnabled = true, QWidget *parent = nullptr);

    HToggle *toggle() const { return m_toggle; }
    bool isOn() const;
    SettingBinding &binding() const { return *m_binding; }

signals:
    // The user flipped the switch; the setting already holds the new value.
    void toggledByUser(bool on);

private:
    void showValue();

    HToggle *m_toggle;
    SettingBinding *m_binding;
};

} // namespace quillo
