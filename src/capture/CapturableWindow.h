// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/WindowHandle.h"

#include <QImage>
#include <QRectF>
#include <QString>

namespace quillo {

// One window that window capture may take; identified by windowID.
struct CapturableWindow
{
    WindowHandle windowID;
    QRectF frame; // outer frame with decorations, global points
    QString appName;
    QString title; // empty when the window has none
    QImage icon;   // null when the window publishes none
};

} // namespace quillo
