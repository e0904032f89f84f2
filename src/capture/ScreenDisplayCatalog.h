// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/DisplayCatalog.h"
#include "platform/PlatformCapabilities.h"

namespace quillo {

class WindowListBackend;
class WindowSystem;

// The displays as Qt's screen list has them; the pointer as the window system tells it, where the session
// allows pointer reads, else the display the window system says the user is at. Announces a change whenever a
// screen comes, goes or changes.
class ScreenDisplayCatalog final : public DisplayCatalog
{
    Q_OBJECT

public:
    // windowSystem and windowList may be null (no pointer reads, no active window); each given one must
    // outlive the catalogue.
    ScreenDisplayCatalog(WindowSystem *windowSystem, WindowListBackend *windowList,
                         const PlatformCapabilities &capabilities, QObject *parent = nullptr);

    QList<DisplayInfo> displays() const override;
    std::optional<DisplayInfo> displayUnderPointer() const override;

private:
    std::optional<QPointF> pointer() const;
    std::optional<QRectF> activeWindowFrame() const;
    void watch(QScreen *screen);

    WindowSystem *m_windowSystem;
    WindowListBackend *m_windowList;
    PlatformCapabilities m_capabilities;
};

} // namespace quillo
