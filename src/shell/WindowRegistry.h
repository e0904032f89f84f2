// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/WindowRole.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

#include <optional>
#include <utility>

class QWidget;

namespace quillo {

// The application's windows, by identity, in two records:
// - the open registered windows: the first one switches the application to a regular one (with a taskbar
//   presence where the platform has such a policy), closing the last switches it back to an accessory agent.
//   On X11 the policy is kept as state only.
// - the role of each window that has one, kept until the window is destroyed; the idle test and the reopen
//   handling read the roles.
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

    // Records what window is for until it is destroyed; a second call replaces its role.
    void setRole(QWidget *window, WindowRole role);
    std::optional<WindowRole> role(const QWidget *window) const;
    // The live windows of role, in the order they were given it.
    QList<QWidget *> windows(WindowRole role) const;
    // A visible overlay, editor, HUD panel or pin, registered here or stating its role on itself
    // (windowRoleProperty): the user is in the middle of something.
    bool hasVisibleBusyWindow() const;

signals:
    void activationPolicyChanged();

private:
    void setPolicy(ActivationPolicy policy);

    QSet<const void *> m_open;
    ActivationPolicy m_policy = ActivationPolicy::accessory;
    QList<std::pair<QWidget *, WindowRole>> m_roles;
};

} // namespace quillo
