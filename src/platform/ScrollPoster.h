// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>

namespace quillo {

// Turns the scroll wheel for the user: the window under a point of the screen scrolls as if the user had
// turned the wheel there. The pointer moves to that point first. Main thread only.
class ScrollPoster
{
public:
    virtual ~ScrollPoster() = default;

    // Wheel clicks (notches) toward the end of the document at global, in Qt's global coordinates (points).
    // False when the session refused the events.
    virtual bool scrollDown(const QPointF &global, int clicks) = 0;
};

} // namespace quillo
