// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DesktopSettingsSource.h"

#include <QProcessEnvironment>

namespace quillo {

// Which desktop runs the session, the one place that decides it. XDG_CURRENT_DESKTOP (a colon-separated
// list, "ubuntu:GNOME") decides when set; older sessions only set DESKTOP_SESSION or the desktops' own
// markers (KDE_FULL_SESSION, GNOME_DESKTOP_SESSION_ID).
class DesktopEnvironment
{
public:
    static DesktopSettingsSource::Desktop detect(const QProcessEnvironment &environment);
    static DesktopSettingsSource::Desktop current()
    {
        return detect(QProcessEnvironment::systemEnvironment());
    }
};

} // namespace quillo
