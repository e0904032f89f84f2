// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWheelEvent;
class QWidget;

namespace quillo::PageWheel {

// A wheel turned over a value control that does not have the keyboard focus belongs to the page the user is
// reading: it goes to the nearest enclosing scroll view, never to the control's value. Returns whether a
// scroll view took it; without one the event is left ignored, so that it travels on to the control's parents.
bool passOn(QWidget *control, QWheelEvent *event);

} // namespace quillo::PageWheel
