// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/CapturableWindow.h"
#include "capture/DisplayInfo.h"
#include "overlay/OverlayIntent.h"
#include "platform/WindowSystem.h"

#include <QImage>
#include <QList>
#include <QRectF>

#include <optional>
#include <variant>

namespace quillo {

// How one selection session ended; exactly one per session.
struct OverlayOutcome
{
    // rect: points from the display's top-left corner, on its pixel grid. frozen: the crop of the still
    // taken when the overlay opened, only when the session froze the screen and the still had arrived.
    struct Area
    {
        DisplayInfo display;
        QRectF rect;
        std::optional<QImage> frozen;
        OverlayIntent intent;
    };
    struct Window
    {
        CapturableWindow window;
        bool shadow = true;
        OverlayIntent intent;
    };
    // Front to back.
    struct Windows
    {
        QList<CapturableWindow> windows;
        bool shadow = true;
        OverlayIntent intent;
    };
    struct Fullscreen
    {
        DisplayInfo display;
    };
    struct Timer
    {
        DisplayInfo display;
        std::optional<QRectF> rect;
    };
    struct Cancelled
    {
        // Set when the overlay closed because another program kept the keyboard or the pointer from it
        // (WindowSystem::InputGrant::keyboardRefused or pointerRefused); the user is told.
        std::optional<WindowSystem::InputGrant> refusal;
    };

    std::variant<Area, Window, Windows, Fullscreen, Timer, Cancelled> value = Cancelled{};

    static OverlayOutcome cancelled() { return {Cancelled{}}; }
    static OverlayOutcome inputRefused(WindowSystem::InputGrant refusal) { return {Cancelled{refusal}}; }
    bool isCancelled() const { return std::holds_alternative<Cancelled>(value); }
};

} // namespace quillo
