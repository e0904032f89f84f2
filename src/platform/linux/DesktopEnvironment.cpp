// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/DesktopEnvironment.h"

#include <QStringList>

namespace quillo {

namespace {

using Desktop = DesktopSettingsSource::Desktop;

std::optional<Desktop> fromNames(const QString &value)
{
    const QStringList names = value.toLower().split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &name : names) {
        if (name == QLatin1String("kde") || name == QLatin1String("plasma"))
            return Desktop::kde;
        // Unity keeps GNOME's settings daemon and its media keys.
        if (name == QLatin1String("gnome") || name == QLatin1String("unity"))
            return Desktop::gnome;
    }
    if (names.isEmpty())
        return std::nullopt;
    return Desktop::other;
}

} // namespace

DesktopSettingsSource::Desktop DesktopEnvironment::detect(const QProcessEnvironment &environment)
{
    if (const auto current = fromNames(environment.value(QStringLiteral("XDG_CURRENT_DESKTOP"))))
        return *current;
    // Session names such as "plasma", "gnome", "gnome-xorg" or "ubuntu".
    const QString session = environment.value(QStringLiteral("DESKTOP_SESSION")).toLower();
    if (session.startsWith(QLatin1String("plasma")) || session.startsWith(QLatin1String("kde")))
        return Desktop::kde;
    if (session.startsWith(QLatin1String("gnome")) || session == QLatin1String("ubuntu"))
        return Desktop::gnome;
    if (!session.isEmpty())
        return Desktop::other;
    if (!environment.value(QStringLiteral("KDE_FULL_SESSION")).isEmpty())
        return Desktop::kde;
    if (!environment.value(QStringLiteral("GNOME_DESKTOP_SESSION_ID")).isEmpty())
        return Desktop::gnome;
    return Desktop::other;
}

} // namespace quillo
