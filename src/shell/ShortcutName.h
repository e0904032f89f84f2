// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/KeyChord.h"

#include <QString>

#include <optional>

namespace quillo {

// The name of one global shortcut: the identifier under which its binding is stored, and the binding a
// first launch (or a reset) gives it.
struct ShortcutName
{
    QString identifier;
    std::optional<KeyChord> defaultBinding;

    friend bool operator==(const ShortcutName &a, const ShortcutName &b)
    {
        return a.identifier == b.identifier;
    }
};

} // namespace quillo
