// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds/DeviceFramePainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>

namespace quillo {

namespace {

QColor hexColor(quint32 hex, double alpha = 1)
{
    QColor color = QColor::fromRgb(QRgb(hex & 0xFFFFFF));
    color.setAlphaF(float(alpha));
    return color;
}

QRectF outset(const QRectF &rect, double d)
{
    return rect.adjusted(-d, -d, d, d);
}

void fillRounded(QPainter &painter, const QRectF &rect, double radius, quint32 hex)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    DeviceFramePainter::fillPathWithHex(painter, path, hex);
}

void fillEllipse(QPainter &painter, const QPointF &centre, double diameter, quint32 hex)
{
    QPainterPath path;
    path.addEllipse(centre, diameter / 2, diameter / 2);
    DeviceFramePainter::fillPathWithHex(painter, path, hex);
}

void drawLaptop(QPainter &painter, const QRectF &screen)
{
    const auto u = DeviceFramePainter::laptopUnits(std::min(screen.width(), screen.height()));
    const double B = u.bezel, r = u.rim, G = u.base, w = screen.width();
    const QRectF lid = DeviceFramePainter::laptopLid(screen);
    DeviceFramePainter::fillPathWithHex(
        painter, DeviceFramePainter::roundedPath(outset(lid, r), 1.4 * B + r, 0.4 * B + r), 0xB8BAC0);
    DeviceFramePainter::fillPathWithHex(painter, DeviceFramePainter::roundedPath(lid, 1.4 * B, 0.4 * B),
                                        0x0E0F11);
    const QPointF camera(screen.center().x(), lid.top() + 0.65 * B);
    fillEllipse(painter, camera, 0.32 * B, 0x23252B);
    fillEllipse(painter, camera, 0.4 * 0.32 * B, 0x2F3A55);

    const QRectF base = DeviceFramePainter::laptopBase(screen);
    painter.save();
    painter.setClipPath(DeviceFramePainter::roundedPath(base, 0.15 * G, 0.8 * G), Qt::IntersectClip);
    QLinearGradient shade(base.topLeft(), base.bottomLeft());
    shade.setColorAt(0, hexColor(0xE6E7EA));
    shade.setColorAt(1, hexColor(0x9FA1A7));
    painter.fillRect(base, shade);
    painter.restore();
    const double notchHeight = 0.35 * G;
    DeviceFramePainter::fillPathWithHex(
        painter,
        DeviceFramePainter::roundedPath(
            QRectF(screen.center().x() - 0.08 * w, base.top(), 0.16 * w, notchHeight), 0, 0.9 * notchHeight),
        0xA4A6AC);
    painter.fillRect(
        QRectF(lid.left() + 0.08 * lid.width(), base.top(), 0.84 * lid.width(), std::max(0.12 * G, 1.0)),
        hexColor(0x000000, 0.35));
}

void drawPhone(QPainter &painter, const QRectF &screen)
{
    const auto u = DeviceFramePainter::phoneUnits(std::min(screen.width(), screen.height()));
    for (const QRectF &button : DeviceFramePainter::phoneButtons(screen))
        fillRounded(painter, button, 0.6 * u.button, 0x4A4A4E);
    const QRectF body = outset(screen, u.bezel);
    fillRounded(painter, body, u.radius, 0x6E6E73);
    fillRounded(painter, outset(body, -u.rim), u.radius - u.rim, 0x0B0B0C);
}

void drawTablet(QPainter &painter, const QRectF &screen)
{
    const auto u = DeviceFramePainter::tabletUnits(std::min(screen.width(), screen.height()));
    const QRectF body = outset(screen, u.bezel);
    fillRounded(painter, body, u.radius, 0xC7C7CC);
    fillRounded(painter, outset(body, -u.rim), u.radius - u.rim, 0x0B0B0C);
    fillEllipse(painter, QPointF(screen.center().x(), screen.top() - u.bezel / 2), 0.3 * u.bezel, 0x26282E);
}

void drawBrowser(QPainter &painter, const QRectF &screen)
{
    const double A = DeviceFramePainter::browserBarHeight(screen.width());
    const QRectF window(screen.left(), screen.top() - A, screen.width(), screen.height() + A);
    QPainterPath shape;
    shape.addRoundedRect(window, 10, 10);
    QPainterPathStroker stroker;
    stroker.setWidth(1);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setMiterLimit(1);
    DeviceFramePainter::fillPathWithHex(painter, stroker.createStroke(shape), 0xC9C9CE);
    DeviceFramePainter::fillPathWithHex(painter, shape, 0xFFFFFF);

    const QRectF bar(window.left(), window.top(), window.width(), A);
    painter.save();
    painter.setClipPath(DeviceFramePainter::roundedPath(bar, 10, 0), Qt::IntersectClip);
    QLinearGradient shade(bar.topLeft(), bar.bottomLeft());
    shade.setColorAt(0, hexColor(0xF4F4F6));
    shade.setColorAt(1, hexColor(0xE8E8EB));
    painter.fillRect(bar, shade);
    painter.restore();
    painter.fillRect(QRectF(window.left(), screen.top() - 0.5, window.width(), 0.5), hexColor(0xD4D4D8));

    const double D = 0.3 * A;
    constexpr quint32 buttons[] = {0xFF5F57, 0xFEBC2E, 0x28C840};
    for (int k = 0; k < 3; ++k) {
        const QPointF topLeft(window.left() + 0.45 * A + k * 1.65 * D, window.top() + (A - D) / 2);
        fillEllipse(painter, topLeft + QPointF(D / 2, D / 2), D, buttons[k]);
    }
    const QRectF field = DeviceFramePainter::browserAddressField(screen);
    const double C = field.height();
    fillRounded(painter, field, 0.3 * C, 0xDEDEE2);
    const double F = 0.32 * C;
    fillRounded(painter, QRectF(field.left() + 0.45 * C, field.center().y() - 0.2 * F, F, 0.75 * F), 0.15 * F,
                0x9A9AA0);
    fillRounded(
        painter,
        QRectF(field.left() + 0.75 * C + F, field.center().y() - 0.09 * C, 0.35 * field.width(), 0.18 * C),
        0.09 * C, 0xB4B4BA);
}

} // namespace

std::optional<DeviceFrame> DeviceFramePainter::resolved(const BackgroundPresetData &recipe, double width,
                                                        double height)
{
    if (!recipe.enabled || !recipe.device || *recipe.device == DeviceFrame::none)
        return std::nullopt;
    if (*recipe.device != DeviceFrame::automatic)
        return recipe.device;
    const double ratio = height >= 1 ? width / height : width;
    if (ratio < 0.62)
        return DeviceFrame::iPhone;
    if (ratio < 1.45)
        return DeviceFrame::iPad;
    return DeviceFrame::macBook;
}

DeviceFramePainter::LaptopUnits DeviceFramePainter::laptopUnits(double s)
{
    const double B = std::max(0.03 * s, 10.0);
    return {B, 0.12 * B, std::max(0.035 * s, 8.0)};
}

DeviceFramePainter::PhoneUnits DeviceFramePainter::phoneUnits(double s)
{
    const double P = std::max(0.045 * s, 8.0);
    return {P, 0.3 * P, P + 0.13 * s, std::max(0.28 * P, 1.5)};
}

DeviceFramePainter::TabletUnits DeviceFramePainter::tabletUnits(double s)
{
    const double T = std::max(0.05 * s, 10.0);
    return {T, T + 0.03 * s, std::max(0.28 * T, 1.5)};
}

double DeviceFramePainter::browserBarHeight(double width)
{
    return std::min(std::max(0.035 * width, 32.0), 52.0);
}

EdgeInsets DeviceFramePainter::insets(DeviceFrame device, double w, double h)
{
    const double s = std::min(w, h);
    switch (device) {
    case DeviceFrame::macBook: {
        const auto u = laptopUnits(s);
        const double side = u.bezel + u.rim + 0.06 * w;
        return {1.3 * u.bezel + u.rim, side, 1.1 * u.bezel + u.base, side};
    }
    case DeviceFrame::iPhone: {
        const double P = phoneUnits(s).bezel;
        // The side buttons stand out from the long edges.
        return w <= h ? EdgeInsets{P, 1.3 * P, P, 1.3 * P} : EdgeInsets{1.3 * P, P, 1.3 * P, P};
    }
    case DeviceFrame::iPad: {
        const double T = tabletUnits(s).bezel;
        return {T, T, T, T};
    }
    case DeviceFrame::browser:
        return {browserBarHeight(w), 0, 0, 0};
    case DeviceFrame::none:
    case DeviceFrame::automatic:
        break;
    }
    return {};
}

QRectF DeviceFramePainter::laptopLid(const QRectF &screen)
{
    const double B = laptopUnits(std::min(screen.width(), screen.height())).bezel;
    return {screen.left() - B, screen.top() - 1.3 * B, screen.width() + 2 * B, screen.height() + 2.4 * B};
}

QRectF DeviceFramePainter::laptopBase(const QRectF &screen)
{
    const auto u = laptopUnits(std::min(screen.width(), screen.height()));
    const QRectF lid = laptopLid(screen);
    const double overhang = 0.06 * screen.width() + u.rim;
    return {lid.left() - overhang, lid.bottom() + u.rim, lid.width() + 2 * overhang, u.base - u.rim};
}

std::array<QRectF, 4> DeviceFramePainter::phoneButtons(const QRectF &screen)
{
    const auto u = phoneUnits(std::min(screen.width(), screen.height()));
    const QRectF body = outset(screen, u.bezel);
    const double E = u.button;
    constexpr double starts[] = {0.17, 0.26, 0.38, 0.28};
    constexpr double lengths[] = {0.05, 0.09, 0.09, 0.13};
    std::array<QRectF, 4> buttons;
    const bool portrait = screen.width() <= screen.height();
    const double g = portrait ? body.height() : body.width();
    for (int i = 0; i < 4; ++i) {
        const double along = starts[i] * g;
        const double length = lengths[i] * g;
        const bool farSide = i == 3;
        if (portrait)
            buttons[i] = QRectF(farSide ? body.right() : body.left() - E, body.top() + along, E + 1, length);
        else
            buttons[i] =
                QRectF(body.left() + along, farSide ? body.top() - E : body.bottom() - 1, length, E + 1);
    }
    return buttons;
}

QRectF DeviceFramePainter::phoneIsland(const QRectF &screen)
{
    const double s = std::min(screen.width(), screen.height());
    const double k = 0.085 * s, L = 0.3 * s, gap = 0.03 * s;
    if (screen.height() >= screen.width())
        return {screen.center().x() - L / 2, screen.top() + gap, L, k};
    return {screen.left() + gap, screen.center().y() - L / 2, k, L};
}

QRectF DeviceFramePainter::browserAddressField(const QRectF &screen)
{
    const double w = screen.width();
    const double A = browserBarHeight(w);
    const double C = 0.56 * A;
    const double fw = std::min(std::max(0.3 * w, 360.0), 0.5 * w);
    return {screen.center().x() - fw / 2, screen.top() - A + (A - C) / 2, fw, C};
}

void DeviceFramePainter::drawBody(DeviceFrame device, QPainter &painter, const QRectF &screen)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (device) {
    case DeviceFrame::macBook:
        drawLaptop(painter, screen);
        break;
    case DeviceFrame::iPhone:
        drawPhone(painter, screen);
        break;
    case DeviceFrame::iPad:
        drawTablet(painter, screen);
        break;
    case DeviceFrame::browser:
        drawBrowser(painter, screen);
        break;
    case DeviceFrame::none:
    case DeviceFrame::automatic:
        break;
    }
    painter.restore();
}

QPainterPath DeviceFramePainter::screenPath(DeviceFrame device, const QRectF &screen)
{
    const double s = std::min(screen.width(), screen.height());
    QPainterPath path;
    switch (device) {
    case DeviceFrame::macBook:
        path.addRoundedRect(screen, 0.35 * laptopUnits(s).bezel, 0.35 * laptopUnits(s).bezel);
        return path;
    case DeviceFrame::iPhone:
        path.addRoundedRect(screen, 0.13 * s, 0.13 * s);
        return path;
    case DeviceFrame::iPad:
        path.addRoundedRect(screen, 0.03 * s, 0.03 * s);
        return path;
    case DeviceFrame::browser:
        return roundedPath(screen, 0, 10);
    case DeviceFrame::none:
    case DeviceFrame::automatic:
        break;
    }
    path.addRect(screen);
    return path;
}

void DeviceFramePainter::drawIsland(DeviceFrame device, QPainter &painter, const QRectF &screen)
{
    if (device != DeviceFrame::iPhone)
        return;
    const QRectF island = phoneIsland(screen);
    const double radius = std::min(island.width(), island.height()) / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    fillRounded(painter, island, radius, 0x000000);
    painter.restore();
}

std::optional<QColor> DeviceFramePainter::cornerColor(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    const int right = image.width() - 1, bottom = image.height() - 1;
    const QPoint corners[] = {{0, 0}, {right, 0}, {0, bottom}, {right, bottom}};
    double red = 0, green = 0, blue = 0;
    int counted = 0;
    for (const QPoint &corner : corners) {
        const QRgb pixel = qPremultiply(image.pixel(corner));
        if (qAlpha(pixel) <= 200)
            continue;
        red += qRed(pixel) / 255.0;
        green += qGreen(pixel) / 255.0;
        blue += qBlue(pixel) / 255.0;
        ++counted;
    }
    if (counted == 0)
        return std::nullopt;
    return QColor::fromRgbF(float(red / counted), float(green / counted), float(blue / counted));
}

QColor DeviceFramePainter::screenFill(DeviceFrame device, const QImage &image)
{
    if (const std::optional<QColor> corner = cornerColor(image))
        return *corner;
    return device == DeviceFrame::browser ? QColor(Qt::white) : QColor(Qt::black);
}

QPainterPath DeviceFramePainter::roundedPath(const QRectF &rect, double top, double bottom)
{
    const double half = std::max(0.0, std::min(rect.width(), rect.height()) / 2);
    const double rt = std::clamp(top, 0.0, half);
    const double rb = std::clamp(bottom, 0.0, half);
    QPainterPath path;
    path.moveTo(rect.left() + rt, rect.top());
    path.lineTo(rect.right() - rt, rect.top());
    if (rt > 0)
        path.arcTo(QRectF(rect.right() - 2 * rt, rect.top(), 2 * rt, 2 * rt), 90, -90);
    path.lineTo(rect.right(), rect.bottom() - rb);
    if (rb > 0) {
        path.arcTo(QRectF(rect.right() - 2 * rb, rect.bottom() - 2 * rb, 2 * rb, 2 * rb), 0, -90);
        path.lineTo(rect.left() + rb, rect.bottom());
        path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * rb, 2 * rb, 2 * rb), 270, -90);
    } else {
        path.lineTo(rect.left(), rect.bottom());
    }
    path.lineTo(rect.left(), rect.top() + rt);
    if (rt > 0)
        path.arcTo(QRectF(rect.left(), rect.top(), 2 * rt, 2 * rt), 180, -90);
    path.closeSubpath();
    return path;
}

void DeviceFramePainter::fillPathWithHex(QPainter &painter, const QPainterPath &path, quint32 hex)
{
    painter.fillPath(path, hexColor(hex));
}

} // namespace quillo
