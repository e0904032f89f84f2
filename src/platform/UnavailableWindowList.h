// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/WindowListBackend.h"

namespace quillo {

// The window list of a session that cannot list windows (a portal): captures of areas and displays go on
// without one, and nothing offers a window.
class UnavailableWindowList final : public WindowListBackend
{
public:
    bool available() const override { return false; }
    QList<WindowRecord> windows() override { return {}; }
    QImage icon(WindowHandle, int) override { return {}; }
};

} // namespace quillo
