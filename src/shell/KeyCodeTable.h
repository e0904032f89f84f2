// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/KeyChord.h"

#include <QList>
#include <Qt>

#include <optional>

namespace quillo {

// The one translation from the design's key numbering (ANSI keyboard positions, e.g. 21 is the key "4") and
// its modifier flags (shift 0x20000, control 0x40000, option 0x80000, command 0x100000) to Qt keys.
// Modifiers map as command -> Ctrl, option -> Alt, control -> Meta (Super), shift -> Shift.
class KeyCodeTable
{
public:
    static constexpr quint64 shiftFlag = 0x20000;
    static constexpr quint64 controlFlag = 0x40000;
    static constexpr quint64 optionFlag = 0x80000;
    static constexpr quint64 commandFlag = 0x100000;

    struct Row
    {
        int keyCode;
        Qt::Key key;
    };

    static const QList<Row> &rows();
    static std::optional<Qt::Key> qtKey(int keyCode);
    static std::optional<int> keyCode(Qt::Key key);

    // Flags outside the four are dropped.
    static Qt::KeyboardModifiers qtModifiers(quint64 flags);
    static quint64 flags(Qt::KeyboardModifiers modifiers);

    // A chord from a key code and flags; none for a key code outside the table.
    static std::optional<KeyChord> chord(int keyCode, quint64 flags);
};

} // namespace quillo
