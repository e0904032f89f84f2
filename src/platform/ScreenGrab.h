// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <optional>

namespace quillo {

// A failure of the platform's screen access, with the text the user may read in the log.
struct ScreenGrabError
{
    enum class Kind {
        noWindow,  // the window is gone (closed, unmapped) or was never a window
        noDisplay, // no attached display has the name (unplugged)
        refused,   // the platform does not let us read the screen (a portal said no)
        failed     // anything else the platform reported
    };
    Kind kind = Kind::failed;
    QString message;
};

// The outcome of one grab: an image, or the reason there is none.
struct ScreenGrab
{
    QImage image;
    // Where the image lies: the display (Qt's screen name) that holds its centre, and the image's
    // rectangle in that display's own pixels (origin at the display's top-left corner). The display is
    // empty when the image lies on none.
    QString display;
    QRect pixels;
    std::optional<ScreenGrabError> error;

    bool ok() const { return !error.has_value(); }
    static ScreenGrab success(QImage image, QString display, QRect pixels)
    {
        return {std::move(image), std::move(display), pixels, std::nullopt};
    }
    static ScreenGrab failure(ScreenGrabError::Kind kind, QString message)
    {
        return {QImage(), QString(), QRect(), ScreenGrabError{kind, std::move(message)}};
    }
};

} // namespace quillo
