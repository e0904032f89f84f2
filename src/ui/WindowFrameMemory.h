// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

class QWidget;

namespace quillo {

class DefaultsStore;

// A window's frame kept in the settings store under its own key, as [x, y, width, height].
class WindowFrameMemory
{
public:
    WindowFrameMemory() = delete;

    // Puts the window at its stored frame (never below its minimum size); nothing when none is stored or the
    // frame meets no screen any more.
    static void restore(QWidget &window, const DefaultsStore &store, QStringView key);
    // Writes only when the frame changed.
    static void save(const QWidget &window, DefaultsStore &store, QStringView key);
};

} // namespace quillo
