// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ScreenGrab.h"
#include "platform/WindowHandle.h"

#include <QList>
#include <QRect>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <optional>

class QWindow;

namespace quillo {

// Reads still images of the screen: displays, rectangles of one display and single windows.
// A display is addressed by Qt's name of its screen, and rectangles in the display's own pixels (origin
// at its top-left corner), so no caller needs to know how displays lie in the windowing system's space.
// A grab may complete before the call returns (X11) or later (a portal); the completion runs exactly
// once either way, on the main thread.
class ScreenGrabBackend
{
public:
    struct Options
    {
        bool showCursor = false;
        bool hideDesktopIcons = false; // leave out icons that the desktop draws in a window of its own
        // Work of the caller's that needs no pixels, run at most once before the completion: where the
        // grab waits for the server to copy them (X11), it runs in that wait.
        std::function<void()> meanwhile;
    };
    using Completion = std::function<void(ScreenGrab)>;
    using Completions = std::function<void(QList<ScreenGrab>)>;

    virtual ~ScreenGrabBackend() = default;

    // Whether the screen may be read now without asking the user. Never prompts.
    virtual bool captureAllowed() const = 0;

    // The desktop as the user sees it on the display, inside pixels (the whole display when none), minus
    // every window marked excluded. The image is exactly pixels.size(); pixels should lie on the display
    // (beyond it the platform shows what it has there, X11 its neighbour or black). Fails with noDisplay
    // for a display that is not attached.
    virtual void grabDisplay(const QString &display, const std::optional<QRect> &pixels,
                             const Options &options, Completion done) = 0;

    // Every display whole, each as grabDisplay would answer it alone, completing once with one grab per
    // display in the order given (a display that is not attached fails alone). A backend that can ask for
    // several at a time (a portal answers every output at once, X11 sends every read before waiting for the
    // first) does so; this one grabs them one after the other, options.meanwhile running during the first.
    virtual void grabDisplays(const QStringList &displays, const Options &options, Completions done)
    {
        grabInTurn(displays, options, {}, std::move(done));
    }

    // One top-level window alone, as it would look uncovered, with its decorations; format
    // ARGB32_Premultiplied, transparent where the window is. Fails with noWindow for a window that
    // is gone or not shown.
    virtual void grabWindow(WindowHandle window, Completion done) = 0;

    // Marks one of our own windows (selection overlay, HUD panels) so that grabs and window lists
    // leave it out whatever its state. Our other windows (pins, editors) stay capturable.
    virtual void setExcludedFromCapture(QWindow &window, bool excluded) = 0;
    // A display-sized window of ours that is left out of captures: where the grabber has the server keep
    // windows' contents off screen, this one is let draw on the screen itself, so each of its frames is
    // copied once and not twice. Nothing changes in what a grab gives.
    virtual void drawDirectlyToScreen(QWindow &window) { Q_UNUSED(window); }

private:
    // Grabs pending[0], then the rest from its completion: a grab may complete later than it is asked for.
    void grabInTurn(QStringList pending, Options options, QList<ScreenGrab> grabbed, Completions done)
    {
        if (pending.isEmpty()) {
            done(std::move(grabbed));
            return;
        }
        const QString display = pending.takeFirst();
        Options first = options;
        options.meanwhile = nullptr;
        grabDisplay(display, std::nullopt, first,
                    [this, pending = std::move(pending), options = std::move(options),
                     grabbed = std::move(grabbed), done = std::move(done)](ScreenGrab grab) mutable {
                        grabbed.append(std::move(grab));
                        grabInTurn(std::move(pending), std::move(options), std::move(grabbed),
                                   std::move(done));
                    });
    }
};

} // namespace quillo
