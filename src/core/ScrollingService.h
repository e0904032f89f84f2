// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Service.h"

#include <QRectF>

namespace quillo {

// Scrolling capture: one tall image of an area while its content scrolls.
class ScrollingService : public Service
{
    Q_OBJECT

public:
    using Service::Service;

    virtual bool isRunning() const = 0;
    // The area of the display in points from its top-left corner; ignored while a capture runs.
    virtual void startScrolling(quint32 displayID, const QRectF &area) = 0;

signals:
    void runningChanged();
};

} // namespace quillo
