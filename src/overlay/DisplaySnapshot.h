// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/DisplayInfo.h"

#include <QImage>

#include <optional>

namespace quillo {

// One display of a selection session and its still: the whole display at its scale, none until it has
// been captured and none after a failed capture.
struct DisplaySnapshot
{
    DisplayInfo display;
    std::optional<QImage> image;
};

} // namespace quillo
