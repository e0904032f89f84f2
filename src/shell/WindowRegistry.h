// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QSet>

namespace quillo {

// The application's open registered windows, by identity. The first one switches the application to a
// regular one (with a taskbar presence where the platform has such a policy), closing the last switches it
// back to an accessory agent. On X11 the policy is kept as state only.
class WindowRegistry : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ActivationPolicy activationPolicy READ activationPolicy NOTIFY activationPolicyChanged)

public:
    enum class ActivationPolicy { accessory, regular };
    Q_ENUM(ActivationPolicy)

    explicit WindowRegistry(QObject *parent = nullptr);

    // Registering the same window twice counts it once; closing an unknown window does nothing but the policy
    // check.
    void noteWindowOpened(const void *window);
    void noteWindowClosed(const void *window);

    bool contains(const void *window) const { return m_open.contains(window); }
    qsizetype count() const { return m_open.size(); }
    ActivationPolicy activationPolicy() const { return m_policy; }

signals:
    void activationPolicyChanged();

private:
    void setPolicy(ActivationPolicy policy);

    QSet<const void *> m_open;
    ActivationPolicy m_policy = ActivationPolicy::accessory;
};

} // namespace quillo
