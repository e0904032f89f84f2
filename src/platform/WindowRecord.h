// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/WindowHandle.h"

#include <QRectF>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace quillo {

// What the window manager tells about one top-level window, unfiltered.
struct WindowRecord
{
    // The stacking level the window manager keeps it at.
    enum class Level {
        desktop, // the desktop itself (wallpaper, icons)
        normal,  // application windows and their dialogs
        panel,   // docks, bars, notifications, menus, tooltips, splash screens
    };

    WindowHandle id;
    QRectF frame; // outer frame with decorations, points in Qt's global coordinates
    Level level = Level::normal;
    QString appName; // empty when the owner is unknown
    QString title;
    qint64 processId = 0;             // 0 when unknown
    bool hasOwner = false;            // an owning application could be identified (class or process)
    std::optional<double> alpha;      // window opacity 0..1 when the window manager publishes one
    bool excludedFromCapture = false; // one of our overlay or HUD panels
    bool viewable = true;             // mapped, not minimised, on the current workspace
};

} // namespace quillo
