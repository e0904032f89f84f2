// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

namespace quillo {

// Takes a window, panel or control of ours off the screen now (a panel between two of its frames, see
// HUDWindow::dispose) and deletes it once control is back in the event loop. Closing is mostly asked from a
// handler of one of its own controls (a close button, a menu item): the control's own code after its signal
// and Qt's delivery of the click still run on it afterwards, so deleting it there reads freed memory. Null is
// ignored.
void disposeLater(QWidget *widget);

// As above, and the pointer no longer names it: nothing reaches a widget on its way out.
template <typename T> void disposeLater(QPointer<T> &widget)
{
    disposeLater(static_cast<QWidget *>(widget.data()));
    widget = nullptr;
}

} // namespace quillo
