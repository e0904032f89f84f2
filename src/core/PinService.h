// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Service.h"

#include <QImage>
#include <QRectF>

#include <optional>

namespace quillo {

// Images pinned to the screen.
class PinService : public Service
{
    Q_OBJECT

public:
    using Service::Service;

    // screenRect: where the image was taken, in global points; none places the pin by itself.
    virtual void pinImage(const QImage &image, std::optional<QRectF> screenRect, double scale) = 0;
};

} // namespace quillo
