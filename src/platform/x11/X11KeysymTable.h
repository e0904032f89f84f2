// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Qt>

#include <cstdint>
#include <optional>

namespace quillo {

// Qt keys and the X keysyms of the unshifted keys that produce them.
class X11KeysymTable
{
public:
    static std::optional<uint32_t> keysym(Qt::Key key);
    static std::optional<Qt::Key> qtKey(uint32_t keysym);
};

} // namespace quillo
