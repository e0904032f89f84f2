// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Service.h"

#include <QImage>
#include <QRectF>
#include <QUuid>

#include <optional>

namespace quillo {

// Images pinned to the screen.
class PinService : public Service
{
    Q_OBJECT

public:
    using Service::Service;

    // screenRect: where the image was taken, in global points; none places the pin by itself.
    // historyID: the history item the pin shows; it stays marked pinned while a pin of it is open.
    virtual void openPin(const QImage &image, std::optional<QRectF> screenRect, double scale,
                         std::optional<QUuid> historyID) = 0;
    void pinImage(const QImage &image, std::optional<QRectF> screenRect, double scale)
    {
        openPin(image, screenRect, scale, std::nullopt);
    }

    // Whether any pin is on screen (the application is busy while one is).
    virtual bool hasOpenPins() const = 0;
    // Closes every pin of a history item (the user unpinned it in the history).
    virtual void closePins(const QUuid &historyID) = 0;

signals:
    void openPinsChanged();
};

} // namespace quillo
