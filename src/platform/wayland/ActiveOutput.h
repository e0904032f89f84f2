// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace quillo {

// The output the user is at, as the desktop tells it: a Wayland client learns neither the pointer's place
// outside its own windows nor which output has the focus.
class ActiveOutput
{
public:
    virtual ~ActiveOutput() = default;

    // The output's name, as Qt names its screen; none when the desktop does not answer.
    virtual std::optional<QString> name() const = 0;

    // The one this session's desktop offers (sway's, through its IPC socket in SWAYSOCK); none elsewhere.
    static std::unique_ptr<ActiveOutput> ofSession();
};

} // namespace quillo
