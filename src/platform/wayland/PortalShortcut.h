// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/KeyChord.h"

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace quillo {

// One shortcut as the GlobalShortcuts portal passes it (D-Bus "(sa{sv})"): its id and its properties
// ("description", "preferred_trigger" going out; "trigger_description" coming back).
struct PortalShortcut
{
    QString id;
    QVariantMap properties;

    // Makes the D-Bus type known to Qt; call before the first use on a bus.
    static void registerType();

    // A chord in the portal's trigger form ("CTRL+SHIFT+4", Super as LOGO, keypad digits as KP_n); none for a
    // key that form cannot name, which is then offered without a trigger.
    static std::optional<QString> triggerText(KeyChord chord);
};

using PortalShortcutList = QList<PortalShortcut>;

QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut);
const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut);

} // namespace quillo

Q_DECLARE_METATYPE(quillo::PortalShortcut)
Q_DECLARE_METATYPE(quillo::PortalShortcutList)
