// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ToggleRow.h"

#include "settings/SettingBinding.h"
#include "ui/HToggle.h"

namespace quillo {

namespace {

HToggle *makeSwitch()
{
    // No label of its own: the row's label names it, also for assistive technology.
    auto *toggle = new HToggle(QString());
    toggle->setFixedSize(toggle->minimumSizeHint().height() + 8, toggle->minimumSizeHint().height());
    return toggle;
}

} // namespace

ToggleRow::ToggleRow(const QString &label, const QString &help, SettingBinding *isOn, bool dependent,
                     bool dependentEnabled, QWidget *parent)
    : SettingsRow(label, help, makeSwitch(), dependent, dependentEnabled, parent),
      m_toggle(static_cast<HToggle *>(control())), m_binding(isOn)
{
    m_binding->setParent(this);
    m_toggle->setAccessibleName(label);
    showValue();
    connect(m_binding, &SettingBinding::valueChanged, this, &ToggleRow::showValue);
    connect(m_toggle, &HToggle::clicked, this, [this](bool on) {
        m_binding->set(on);
        emit toggledByUser(on);
    });
}

bool ToggleRow::isOn() const
{
    return m_binding->get<bool>();
}

void ToggleRow::showValue()
{
    m_toggle->setChecked(isOn());
}

} // namespace quillo
