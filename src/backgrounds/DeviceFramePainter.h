// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/EdgeInsets.h"
#include "core/BackgroundPresetData.h"
#include "core/DeviceFrame.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>

#include <array>
#include <optional>

class QPainter;

namespace quillo {

// The device mock-ups: which one a recipe draws, the room its body takes around a screen, and the body,
// screen outline and phone island drawn from proportions of the screen (flat fills, so a frame scales
// with any screenshot). Rectangles are in points, top-left origin, y down. No state.
class DeviceFramePainter
{
public:
    DeviceFramePainter() = delete;

    // None when the recipe is off or has no device; automatic picks phone, tablet or laptop by the
    // width / height of the content (the width alone when the height is below 1).
    static std::optional<DeviceFrame> resolved(const BackgroundPresetData &recipe, double width,
                                               double height);
    // The space the body occupies around a screen of that size (top, left, bottom, right).
    static EdgeInsets insets(DeviceFrame device, double width, double height);

    static void drawBody(DeviceFrame device, QPainter &painter, const QRectF &screen);
    static QPainterPath screenPath(DeviceFrame device, const QRectF &screen);
    // The phone's camera island, drawn over the screenshot and its annotations; nothing for other devices.
    static void drawIsland(DeviceFrame device, QPainter &painter, const QRectF &screen);
    // What fills the screen behind the screenshot: the mean of its nearly opaque corner pixels, else white
    // in a browser and black in every other device.
    static QColor screenFill(DeviceFrame device, const QImage &image);
    // The mean colour of the image's corner pixels whose alpha is above 200; none when no corner is.
    static std::optional<QColor> cornerColor(const QImage &image);

    // A rectangle with its two top corners rounded by top and its two bottom corners by bottom, each
    // radius limited to half the smaller side.
    static QPainterPath roundedPath(const QRectF &rect, double top, double bottom);
    static void fillPathWithHex(QPainter &painter, const QPainterPath &path, quint32 hex);

    // The proportion units of each body, from the screen's size (s = the smaller side).
    struct LaptopUnits
    {
        double bezel, rim, base;
    };
    struct PhoneUnits
    {
        double bezel, button, radius, rim;
    };
    struct TabletUnits
    {
        double bezel, radius, rim;
    };
    static LaptopUnits laptopUnits(double s);
    static PhoneUnits phoneUnits(double s);
    static TabletUnits tabletUnits(double s);
    static double browserBarHeight(double width);
    // The laptop lid and base, and the phone's four side buttons (portrait: 1-3 left, 4 right).
    static QRectF laptopLid(const QRectF &screen);
    static QRectF laptopBase(const QRectF &screen);
    static std::array<QRectF, 4> phoneButtons(const QRectF &screen);
    static QRectF phoneIsland(const QRectF &screen);
    static QRectF browserAddressField(const QRectF &screen);
};

} // namespace quillo
