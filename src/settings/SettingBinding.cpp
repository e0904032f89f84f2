// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingBinding.h"

#include <QMetaMethod>

namespace quillo {

SettingBinding::SettingBinding(QObject &group, const char *property, QObject *parent)
    : QObject(parent), m_group(group),
      m_property(group.metaObject()->property(group.metaObject()->indexOfProperty(property)))
{
    Q_ASSERT_X(m_property.isValid() && m_property.hasNotifySignal() && m_property.isWritable(),
               "SettingBinding", property);
    const QMetaMethod changed = metaObject()->method(metaObject()->indexOfSignal("valueChanged()"));
    connect(&group, m_property.notifySignal(), this, changed);
}

QVariant SettingBinding::value() const
{
    return m_property.read(&m_group);
}

void SettingBinding::setValue(const QVariant &value)
{
    m_property.write(&m_group, value);
}

} // namespace quillo
