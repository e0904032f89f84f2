// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

namespace quillo {

// The compositor's word that it has handled every request this program sent before: a wl_display.sync on Qt's
// own connection, sent at once with what Qt still holds back. A compositor handles a client's requests in
// order, so a window hidden before the sync is out of its scene when the answer comes, and a screenshot
// asked for afterwards cannot show it. Where Qt does not speak Wayland (Qt on X11 under XWayland, the
// offscreen platform) there is no such word: one frame's time stands in, as it did before.
class CompositorSync
{
public:
    CompositorSync() = delete;

    // Calls done on context's thread once the compositor has answered, or after timeoutMs if it does not;
    // never when context has gone.
    static void afterHandled(QObject *context, std::function<void()> done);

    static constexpr int frameMs = 34;
    static constexpr int timeoutMs = 250;
    // Whether afterHandled waits for the compositor (false: the frame's time).
    static bool answers();
};

} // namespace quillo
