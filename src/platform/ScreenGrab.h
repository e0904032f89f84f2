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
        noWindow, // the window is gone (closed, unmapped) or was never a window
        refused,  // the platform does not let us read the screen (a portal said no)
        failed    // anything else the platform reported
    };
    Kind kind = Kind::failed;
    QString message;
};

// The outcome of one grab: an image, or the reason there is none.
struct ScreenGrab
{
    QImage image;
    QRect pixels; // where the image lies on the virtual desktop, device pixels
    std::optional<ScreenGrabError> error;

    bool ok() const { return !error.has_value(); }
    static ScreenGrab success(QImage image, QRect pixels) { return {std::move(image), pixels, std::nullopt}; }
    static ScreenGrab failure(ScreenGrabError::Kind kind, QString message)
    {
        return {QImage(), QRect(), ScreenGrabError{kind, std::move(message)}};
    }
};

} // namespace quillo
