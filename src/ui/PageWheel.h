// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QEvent;
class QWheelEvent;
class QWidget;

namespace quillo::PageWheel {

// A wheel turned over a value control that does not have the keyboard focus belongs to the page the user is
// reading: it goes to the nearest enclosing scroll view, never to the control's value. Returns whether a
// scroll view took it; without one the event is left ignored, so that it travels on to the control's parents.
bool passOn(QWidget *control, QWheelEvent *event);

// For an event filter on a value control: a wheel over the control while it lacks the keyboard focus is
// passed on as above and answered true (the control must not see it); anything else false.
bool keptFromUnfocused(QWidget *control, QEvent *event);

} // namespace quillo::PageWheel
