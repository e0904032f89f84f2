// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/DisplayInfo.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>

#include <optional>

namespace quillo {

// The attached displays as capturing sees them, and the display the user is at. Main thread only.
class DisplayCatalog : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Primary display first, then the others in the platform's order.
    virtual QList<DisplayInfo> displays() const = 0;
    // The display under the pointer; where the pointer cannot be read, the display the session says the
    // user is at, else the display of the active window, else the primary display. None without displays.
    virtual std::optional<DisplayInfo> displayUnderPointer() const = 0;

    // None when no attached display has the id (unplugged since it was stored).
    std::optional<DisplayInfo> display(quint32 id) const;

    // The rule of displayUnderPointer over what is known: the display holding the pointer (the first one
    // when none holds it); without a pointer, the display holding the active window's centre; else the
    // first display.
    static std::optional<DisplayInfo> displayFor(const QList<DisplayInfo> &displays,
                                                 const std::optional<QPointF> &pointer,
                                                 const std::optional<QRectF> &activeWindow);

signals:
    // A display was attached, detached or changed its frame or scale.
    void displaysChanged();
};

} // namespace quillo
