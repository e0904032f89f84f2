// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

namespace quillo {

// The setter of an observable value: stores value in field and emits sender's signal (with args) only when
// the two differ by operator==, so setting the same value again is not a change. Floating-point values
// compare exactly (no tolerance). Returns whether it changed.
template <typename T, typename Sender, typename Signal, typename... Args>
bool assignIfChanged(T &field, const std::type_identity_t<T> &value, Sender *sender, Signal changed,
                     Args &&...args)
{
    if (field == value)
        return false;
    field = value;
    std::invoke(changed, sender, std::forward<Args>(args)...);
    return true;
}

} // namespace quillo
