// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/DisplayInfo.h"

#include <QImage>

#include <optional>

namespace quillo {

// The desktop picture of a display, as the captures that lay screens out on it read it.
class DesktopPictureSource
{
public:
    virtual ~DesktopPictureSource() = default;
    // The latest picture of the display (else of any display); none when there is none to read. Never
    // waits for the desktop: main thread.
    virtual std::optional<QImage> desktopPicture(const DisplayInfo &display) const = 0;
};

} // namespace quillo
