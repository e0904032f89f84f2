// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariant>

#include <optional>
#include <variant>

namespace quillo {

// One stream of the ScreenCast portal's Start answer: a PipeWire node and where it lies on the desktop.
struct ScreenCastStream
{
    quint32 node = 0;
    std::optional<QPoint> position; // logical desktop coordinates
    std::optional<QSize> size;      // logical size, or pixels on some desktops
};

// Reading the Start answer's "streams" (a(ua{sv})) and picking the one that shows the display asked for.
class ScreenCastStreams
{
public:
    ScreenCastStreams() = delete;

    // Entries that cannot be read are left out; a position or size of the wrong shape is absent.
    static QList<ScreenCastStream> parse(const QVariant &streams);

    // The stream of the display at displayPoints (Qt's geometry) with displayPixels: one whose position is
    // the display's and whose size is its size in points or pixels. A lone stream without a position or
    // size is trusted (the chooser picked it). Otherwise the user-facing reason it does not fit.
    static std::variant<ScreenCastStream, QString>
    choose(const QList<ScreenCastStream> &streams, const QRect &displayPoints, const QSize &displayPixels);
};

} // namespace quillo
