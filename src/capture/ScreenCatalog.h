// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/DisplayInfo.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillo {

// The attached displays, read afresh from Qt's screen list on every call (main thread only). Which display
// the user is at is the display catalogue's to say (DisplayCatalog), which knows where the pointer is.
class ScreenCatalog
{
public:
    ScreenCatalog() = delete;

    // Primary screen first, then the others in the platform's order.
    static QList<DisplayInfo> displays();
    // None when no attached display has the id (unplugged since it was stored).
    static std::optional<DisplayInfo> display(quint32 id);
    // The display whose frame holds the point; the first display when none does; none without displays.
    static std::optional<DisplayInfo> displayAt(const QPointF &point);
    // Height of the primary screen's frame in points; 0 without screens.
    static double primaryScreenHeight();
    // Stable 32-bit identifier of a screen, derived from its output name (never 0).
    static quint32 displayID(const QString &screenName);
};

} // namespace quillo
