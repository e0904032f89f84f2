// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaProperty>
#include <QObject>
#include <QVariant>

namespace quillo {

// One setting seen through its property on a settings group (CapturePreferences "playSounds"): a row reads
// it, follows its change signal, and writes it only when the user changes the row. The group's setter stores
// the key; nothing else here writes. Main thread only.
class SettingBinding : public QObject
{
    Q_OBJECT

public:
    // property must be a notifying, writable property of group; group must outlive the binding.
    SettingBinding(QObject &group, const char *property, QObject *parent = nullptr);

    QVariant value() const;
    template <typename T> T get() const { return value().value<T>(); }
    void setValue(const QVariant &value);
    template <typename T> void set(const T &value) { setValue(QVariant::fromValue(value)); }

    QObject &group() const { return m_group; }
    const char *propertyName() const { return m_property.name(); }

signals:
    // The setting changed, by a row or from anywhere else.
    void valueChanged();

private:
    QObject &m_group;
    QMetaProperty m_property;
};

} // namespace quillo
