// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/WindowRegistry.h"

#include "core/AssignIfChanged.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace quillo {

WindowRegistry::WindowRegistry(QObject *parent) : QObject(parent) {}

void WindowRegistry::noteWindowOpened(const void *window)
{
    m_open.insert(window);
    setPolicy(ActivationPolicy::regular);
}

void WindowRegistry::noteWindowClosed(const void *window)
{
    m_open.remove(window);
    if (m_open.isEmpty())
        setPolicy(ActivationPolicy::accessory);
}

void WindowRegistry::setPolicy(ActivationPolicy policy)
{
    assignIfChanged(m_policy, policy, this, &WindowRegistry::activationPolicyChanged);
}

void WindowRegistry::setRole(QWidget *window, WindowRole role)
{
    // Stated on the window too, where the window system can publish it.
    window->setProperty(windowRoleProperty, int(role));
    const auto known = std::find_if(m_roles.begin(), m_roles.end(),
                                    [window](const auto &entry) { return entry.first == window; });
    if (known != m_roles.end()) {
        known->second = role;
        return;
    }
    m_roles.append({window, role});
    // By identity: by the time destroyed arrives the widget part is gone.
    connect(window, &QObject::destroyed, this, [this, window] {
        m_roles.removeIf([window](const auto &entry) { return entry.first == window; });
    });
}

std::optional<WindowRole> WindowRegistry::role(const QWidget *window) const
{
    for (const auto &[widget, role] : m_roles) {
        if (widget == window)
            return role;
    }
    return std::nullopt;
}

QList<QWidget *> WindowRegistry::windows(WindowRole role) const
{
    QList<QWidget *> list;
    for (const auto &[widget, entryRole] : m_roles) {
        if (entryRole == role)
            list << widget;
    }
    return list;
}

bool WindowRegistry::hasVisibleBusyWindow() const
{
    const bool registered = std::any_of(m_roles.begin(), m_roles.end(), [](const auto &entry) {
        return entry.second != WindowRole::other && entry.first->isVisible();
    });
    if (registered)
        return true;
    const QList<QWidget *> topLevels = QApplication::topLevelWidgets();
    return std::any_of(topLevels.begin(), topLevels.end(), [](const QWidget *widget) {
        const QVariant role = widget->property(windowRoleProperty);
        return widget->isVisible() && role.isValid() && WindowRole(role.toInt()) != WindowRole::other;
    });
}

} // namespace quillo
