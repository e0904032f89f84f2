// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "annotation/AnnotationGeometry.h"

#include "annotation/PixelRect.h"
#include "annotation/StrokeMetrics.h"
#include "annotation/ToolDrawing.h"
#include "imaging/ImageOps.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainterPathStroker>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace quillo {

namespace {

QRectF boxOf(const Annotation &a)
{
    return QRectF(a.start, a.end).normalized();
}

QRectF outset(const QRectF &r, double d)
{
    return r.adjusted(-d, -d, d, d);
}

// Unlike QRectF::united, a zero-size rectangle still counts as its point.
QRectF unite(const QRectF &a, const QRectF &b)
{
    const double left = std::min(a.left(), b.left());
    const double top = std::min(a.top(), b.top());
    return QRectF(left, top, std::max(a.right(), b.right()) - left, std::max(a.bottom(), b.bottom()) - top);
}

// A zero-size rectangle at p (QSizeF() would be an invalid size of -1 x -1).
QRectF pointRect(QPointF p)
{
    return QRectF(p, QSizeF(0, 0));
}

// Half-open, and nothing is inside a rectangle of no width or height (an over-inset rectangle).
bool inside(const QRectF &r, QPointF p)
{
    return r.width() > 0 && r.height() > 0 && p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() &&
           p.y() < r.bottom();
}

double length(QPointF v)
{
    return std::hypot(v.x(), v.y());
}

QPainterPath triangle(QPointF a, QPointF b, QPointF c)
{
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    return path;
}

QPainterPath segment(QPointF a, QPointF b)
{
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    return path;
}

QPainterPath taperedOutline(QPointF tail, QPointF tip, QPointF u, QPointF p, double w, double headLength)
{
    const double d = 0.25 * w;
    const double e = 0.9 * w;
    const double f = 0.55 * headLength;
    const QPointF base = tip - headLength * u;
    QPainterPath path;
    path.moveTo(tail - d * p);
    path.lineTo(base - e * p);
    path.lineTo(base - f * p);
    path.lineTo(tip);
    path.lineTo(base + f * p);
    path.lineTo(base + e * p);
    path.lineTo(tail + d * p);
    // Half circle from tail + D·p through tail + D·u to tail - D·p: a notch cut into the tail. Qt counts
    // angles counter-clockwise on screen, so the y-down angle is negated.
    const double from = std::atan2(-u.x(), u.y()) * 180 / std::numbers::pi;
    path.arcTo(QRectF(tail.x() - d, tail.y() - d, 2 * d, 2 * d), -from, -180);
    path.closeSubpath();
    return path;
}

QPainterPath strokedOutline(const QPainterPath &path, double width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

QList<QPointF> thinnedPoints(const QList<QPointF> &points)
{
    QList<QPointF> kept{points.first()};
    for (qsizetype i = 1; i < points.size(); ++i) {
        if (length(points[i] - kept.last()) >= 2)
            kept.append(points[i]);
    }
    if (points.last().x() != kept.last().x() || points.last().y() != kept.last().y())
        kept.append(points.last());
    return kept;
}

void addCatmullRom(QPainterPath &path, const QList<QPointF> &k)
{
    const qsizetype n = k.size();
    const auto at = [&](qsizetype i) { return k[std::clamp<qsizetype>(i, 0, n - 1)]; };
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const QPointF c1 = at(i) + (at(i + 1) - at(i - 1)) / 6;
        const QPointF c2 = at(i + 1) - (at(i + 2) - at(i)) / 6;
        path.cubicTo(c1, c2, at(i + 1));
    }
}

// QPainterPath drops a line to its current point, and a path without a segment strokes to nothing; a
// thousandth of a point keeps the round-capped dot.
void addDot(QPainterPath &path, QPointF p)
{
    path.lineTo(p + QPointF(0.001, 0));
}

// Fonts are sized in points; on this device one point is one unit of image space.
const QImage &measuringDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        const int dotsPerMeter = qRound(72 / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

QSizeF measuredSize(const QFont &font, const QString &text)
{
    const QSizeF size = AnnotationGeometry::fontMetrics(font).size(0, text);
    return {std::ceil(size.width()), std::ceil(size.height())};
}

bool hitsBorderBand(const QRectF &box, QPointF point, double t)
{
    return inside(outset(box, t), point) && !inside(outset(box, -t), point);
}

struct Luma
{
    std::vector<int> values; // one per bitmap pixel, row by row
    int width = 0;
    int height = 0;
};

Luma lumaOf(const ImageOps::Bitmap &bitmap)
{
    Luma luma{std::vector<int>(size_t(bitmap.width) * size_t(bitmap.height)), bitmap.width, bitmap.height};
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            const quint32 px = bitmap.pixel(x, y);
            const int r = int(px & 0xFF), g = int((px >> 8) & 0xFF), b = int((px >> 16) & 0xFF);
            luma.values[size_t(y) * size_t(bitmap.width) + size_t(x)] = (299 * r + 587 * g + 114 * b) / 1000;
        }
    }
    return luma;
}

// The level that most pixels share, by 32 bins of 8; ties go to the darker bin.
int backgroundLevel(const Luma &luma)
{
    std::array<int, 32> histogram{};
    for (int v : luma.values)
        ++histogram[size_t(v / 8)];
    const auto top = std::max_element(histogram.begin(), histogram.end());
    return 8 * int(top - histogram.begin()) + 4;
}

std::vector<bool> inkRows(const Luma &luma)
{
    const int level = backgroundLevel(luma);
    const int needed = std::max(1, luma.width / 80);
    std::vector<bool> rows(size_t(luma.height));
    for (int y = 0; y < luma.height; ++y) {
        int ink = 0;
        for (int x = 0; x < luma.width; ++x)
            ink += std::abs(luma.values[size_t(y) * size_t(luma.width) + size_t(x)] - level) > 60 ? 1 : 0;
        rows[size_t(y)] = ink >= needed;
    }
    return rows;
}

std::optional<int> nearestInkRow(const std::vector<bool> &rows, int s)
{
    std::optional<int> best;
    for (int y = 0; y < int(rows.size()); ++y) {
        if (rows[size_t(y)] && (!best || std::abs(y - s) < std::abs(*best - s)))
            best = y;
    }
    return best;
}

// Grows from row v while the next row is ink, bridging a single-row gap.
std::pair<int, int> inkRun(const std::vector<bool> &rows, int v)
{
    const int last = int(rows.size()) - 1;
    const auto ink = [&](int y) { return y >= 0 && y <= last && rows[size_t(y)]; };
    int b = v;
    while (b > 0 && (ink(b - 1) || ink(b - 2)))
        --b;
    int e = v;
    while (e < last && (ink(e + 1) || ink(e + 2)))
        ++e;
    return {b, e};
}

} // namespace

AnnotationGeometry::ArrowPaths AnnotationGeometry::arrowPaths(const Annotation &a, const Settings &settings)
{
    const QPointF tip = settings.arrowInverse ? a.start : a.end;
    const QPointF tail = settings.arrowInverse ? a.end : a.start;
    const double len = length(tip - tail);
    if (len <= 0.5)
        return {std::nullopt, QPainterPath()};

    const double w = StrokeMetrics::of(a.stroke).width;
    const double h = 2.4 * w + 10;
    const double halfWidth = h * 0.5317094316614788; // tan 28°
    const QPointF u = (tip - tail) / len;
    const QPointF p(u.y(), -u.x());
    const QPointF base = tip - h * u;

    switch (a.arrowStyle) {
    case ArrowStyle::standard:
        break;
    case ArrowStyle::tapered:
        return {std::nullopt, taperedOutline(tail, tip, u, p, w, h)};
    case ArrowStyle::curved: {
        const QPointF c = a.control.value_or(a.defaultControl());
        const QPointF d = (tip - c) / std::max(length(tip - c), 0.001);
        const QPointF dp(d.y(), -d.x());
        QPainterPath shaft;
        shaft.moveTo(tail);
        shaft.quadTo(c, tip - 0.6 * h * d);
        const QPointF curvedBase = tip - h * d;
        return {shaft, triangle(tip, curvedBase - halfWidth * dp, curvedBase + halfWidth * dp)};
    }
    case ArrowStyle::doubleHeaded: {
        QPainterPath head = triangle(tip, base - halfWidth * p, base + halfWidth * p);
        head.addPath(triangle(tail, tail + h * u + halfWidth * p, tail + h * u - halfWidth * p));
        return {segment(tail + 0.6 * h * u, tip - 0.6 * h * u), head};
    }
    }
    return {segment(tail, tip - 0.6 * h * u), triangle(tip, base - halfWidth * p, base + halfWidth * p)};
}

QPainterPath AnnotationGeometry::pencilPath(const Annotation &a, const Settings &settings)
{
    QPainterPath path;
    if (a.points.isEmpty())
        return path;
    path.moveTo(a.points.first());
    if (a.points.size() == 1) {
        addDot(path, a.points.first());
        return path;
    }
    if (a.points.size() >= 3 && settings.smoothPencil) {
        const QList<QPointF> kept = thinnedPoints(a.points);
        if (kept.size() >= 3)
            addCatmullRom(path, kept);
        else if (kept.size() == 2)
            path.lineTo(kept[1]);
        else
            addDot(path, kept[0]); // a scribble that never left 2 pt of its start and ended there
        return path;
    }
    for (qsizetype i = 1; i < a.points.size(); ++i)
        path.lineTo(a.points[i]);
    return path;
}

QFont AnnotationGeometry::textFont(const Annotation &a)
{
    const double size = StrokeMetrics::of(a.stroke).textFontSize;
    switch (a.textPreset) {
    case TextPreset::plain:
        return systemFont(size, QFont::Medium);
    case TextPreset::mono: {
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSizeF(size);
        font.setWeight(QFont::DemiBold);
        return font;
    }
    case TextPreset::rounded:
        // No rounded design of the system font here: the heavy weight stays.
        return systemFont(size, QFont::ExtraBold);
    case TextPreset::bold:
    case TextPreset::outlined:
    case TextPreset::filled:
    case TextPreset::shadowed:
        break;
    }
    return systemFont(size, QFont::Bold);
}

QSizeF AnnotationGeometry::textSize(const Annotation &a)
{
    return measuredSize(textFont(a), a.text.isEmpty() ? QStringLiteral(" ") : a.text);
}

QFont AnnotationGeometry::systemFont(double pointSize, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    return font;
}

QFontMetricsF AnnotationGeometry::fontMetrics(const QFont &font)
{
    return QFontMetricsF(font, &measuringDevice());
}

QRectF AnnotationGeometry::lensSourceRect(const Annotation &a)
{
    const QRectF lens = boxOf(a);
    const double z = std::max(a.zoom, 1.0);
    const QSizeF size = lens.size() / z;
    const QPointF centre = a.control.value_or(lens.center());
    return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
}

QRectF AnnotationGeometry::lensBounds(const Annotation &a)
{
    QRectF r = boxOf(a);
    if (a.control)
        r = unite(r, lensSourceRect(a));
    return outset(r, StrokeMetrics::of(a.stroke).lensOutlineWidth);
}

QPainterPath AnnotationGeometry::lensShapePath(LensShape shape, const QRectF &rect)
{
    QPainterPath path;
    if (shape == LensShape::circle) {
        path.addEllipse(rect);
    } else {
        const double radius = 0.18 * std::min(rect.width(), rect.height());
        path.addRoundedRect(rect, radius, radius);
    }
    return path;
}

QPointF AnnotationGeometry::edgePoint(LensShape shape, const QRectF &rect, QPointF target)
{
    const QPointF centre = rect.center();
    const QPointF d = target - centre;
    if (d.x() == 0 && d.y() == 0)
        return centre;
    if (shape == LensShape::rounded) {
        double k = std::numeric_limits<double>::infinity();
        if (d.x() != 0)
            k = std::min(k, rect.width() / 2 / std::abs(d.x()));
        if (d.y() != 0)
            k = std::min(k, rect.height() / 2 / std::abs(d.y()));
        return centre + k * d;
    }
    const double angle =
        std::atan2(d.y() / std::max(rect.height(), 1.0), d.x() / std::max(rect.width(), 1.0));
    return centre + QPointF(std::cos(angle) * rect.width() / 2, std::sin(angle) * rect.height() / 2);
}

AnnotationGeometry::MeasureLabel AnnotationGeometry::measureLabel(const Annotation &a, double scale)
{
    const StrokeMetrics metrics = StrokeMetrics::of(a.stroke);
    const double len = length(a.end - a.start);
    QString text = QStringLiteral("%1 px").arg(qint64(std::round(len * scale)));
    if (scale > 1) {
        const double whole = std::round(len);
        text += std::abs(len - whole) <= 0.05 ? QStringLiteral(" · %1 pt").arg(qint64(whole))
                                              : QString::asprintf(" · %.1f pt", len);
    }
    const QFont font = systemFont(metrics.measureFontSize, QFont::DemiBold);
    const QSizeF textSize = measuredSize(font, text);
    const double h = textSize.height() + 4;
    const double w = std::max(textSize.width() + 12, h);

    QPointF centre = (a.start + a.end) / 2;
    if (len > 0) {
        const QPointF u = (a.end - a.start) / len;
        const double along = std::abs(u.x()) * w + std::abs(u.y()) * h;
        if (len < metrics.measureLabelReserve + along + 8) {
            QPointF n(-u.y(), u.x());
            if (!(n.y() < 0 || (n.y() == 0 && n.x() < 0)))
                n = -n;
            centre +=
                n * (metrics.measureTickHalfLength + (w * std::abs(n.x()) + h * std::abs(n.y())) / 2 + 4);
        }
    }
    return {text, QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h), font};
}

QRectF AnnotationGeometry::measureBounds(const Annotation &a, double scale)
{
    return unite(outset(boxOf(a), StrokeMetrics::of(a.stroke).measureTickHalfLength),
                 measureLabel(a, scale).rect);
}

namespace {

using Handle = AnnotationGeometry::Handle;
using Settings = AnnotationGeometry::Settings;

// Bounds, one per shape.

QRectF strokedBox(const Annotation &a, double, const Settings &)
{
    return outset(boxOf(a), StrokeMetrics::of(a.stroke).width / 2);
}

QRectF plainBox(const Annotation &a, double, const Settings &)
{
    return boxOf(a);
}

QRectF lineBounds(const Annotation &a, double, const Settings &)
{
    return outset(boxOf(a), StrokeMetrics::of(a.stroke).width);
}

QRectF arrowBounds(const Annotation &a, double, const Settings &settings)
{
    const AnnotationGeometry::ArrowPaths paths = AnnotationGeometry::arrowPaths(a, settings);
    // An arrow too short to draw has no path; it keeps a zero-size box at its start so that the canvas
    // growth stays finite.
    QRectF r = paths.head.isEmpty() ? pointRect(a.start) : paths.head.boundingRect();
    if (paths.shaft)
        r = unite(r, paths.shaft->boundingRect());
    if (a.arrowStyle == ArrowStyle::curved)
        r = unite(r, pointRect(a.control.value_or(a.defaultControl())));
    return outset(r, StrokeMetrics::of(a.stroke).width);
}

QRectF textBounds(const Annotation &a, double, const Settings &)
{
    const QSizeF size = AnnotationGeometry::textSize(a);
    return QRectF(a.start.x(), a.start.y(), size.width() + 12, size.height() + 6);
}

QRectF counterBounds(const Annotation &a, double, const Settings &)
{
    const double r = StrokeMetrics::of(a.stroke).counterRadius;
    return QRectF(a.start.x() - r, a.start.y() - r, 2 * r, 2 * r);
}

// A flat stroke still covers a line of text: at least 14 pt tall, centred on its mean y.
QRectF highlighterBox(const Annotation &a)
{
    QRectF r = boxOf(a);
    if (r.height() < 14) {
        const double mid = (a.start.y() + a.end.y()) / 2;
        r = QRectF(r.x(), mid - 7, r.width(), 14);
    }
    return r;
}

QRectF highlighterBounds(const Annotation &a, double, const Settings &)
{
    return highlighterBox(a);
}

QRectF pencilBounds(const Annotation &a, double, const Settings &settings)
{
    const QPainterPath path = AnnotationGeometry::pencilPath(a, settings);
    const QRectF r = path.isEmpty() ? pointRect(a.start) : path.boundingRect();
    return outset(r, StrokeMetrics::of(a.stroke).width);
}

QRectF lensAndSourceBounds(const Annotation &a, double, const Settings &)
{
    return AnnotationGeometry::lensBounds(a);
}

QRectF lineAndLabelBounds(const Annotation &a, double scale, const Settings &)
{
    return AnnotationGeometry::measureBounds(a, scale);
}

// Hit tests, one per shape; t is the effective tolerance.

// Filled and solid shapes: anywhere within 2 pt of their bounds.
bool nearBounds(const Annotation &a, double scale, QPointF point, double, const Settings &settings)
{
    return inside(outset(AnnotationGeometry::bounds(a, scale, settings), 2), point);
}

bool onOutline(const Annotation &a, double, QPointF point, double t, const Settings &)
{
    return hitsBorderBand(boxOf(a), point, t);
}

bool onLine(const Annotation &a, double, QPointF point, double t, const Settings &)
{
    return AnnotationGeometry::distanceToSegment(point, a.start, a.end) <= t;
}

bool onArrow(const Annotation &a, double, QPointF point, double t, const Settings &settings)
{
    AnnotationGeometry::ArrowPaths paths = AnnotationGeometry::arrowPaths(a, settings);
    paths.head.setFillRule(Qt::WindingFill);
    if (paths.head.contains(point))
        return true;
    return paths.shaft && strokedOutline(*paths.shaft, 2 * t).contains(point);
}

bool onPencil(const Annotation &a, double, QPointF point, double t, const Settings &settings)
{
    return strokedOutline(AnnotationGeometry::pencilPath(a, settings), 2 * t).contains(point);
}

bool onLens(const Annotation &a, double, QPointF point, double t, const Settings &)
{
    const QPainterPath shape = AnnotationGeometry::lensShapePath(a.lensShape, boxOf(a));
    return shape.contains(point) || strokedOutline(shape, 2 * t).contains(point);
}

bool onMeasure(const Annotation &a, double scale, QPointF point, double t, const Settings &settings)
{
    return onLine(a, scale, point, t, settings) ||
           inside(AnnotationGeometry::measureLabel(a, scale).rect, point);
}

// Handles, one set per shape.

QList<Handle> resizeHandles(const QRectF &box, std::initializer_list<int> indices)
{
    const std::array<QPointF, 8> points = AnnotationGeometry::handlePoints(box);
    QList<Handle> handles;
    for (int i : indices)
        handles.append({Handle::Kind::resize, i, points[size_t(i)]});
    return handles;
}

QList<Handle> noHandles(const Annotation &)
{
    return {};
}

QList<Handle> boxHandles(const Annotation &a)
{
    return resizeHandles(boxOf(a), {0, 1, 2, 3, 4, 5, 6, 7});
}

QList<Handle> highlighterHandles(const Annotation &a)
{
    return resizeHandles(highlighterBox(a), {0, 1, 2, 3, 4, 5, 6, 7});
}

// Pictures keep their corners only: a side handle would distort them.
QList<Handle> cornerHandles(const Annotation &a)
{
    return resizeHandles(boxOf(a), {0, 2, 4, 6});
}

QList<Handle> endpointHandles(const Annotation &a)
{
    return {{Handle::Kind::endpoint, 0, a.start}, {Handle::Kind::endpoint, 1, a.end}};
}

QList<Handle> arrowHandles(const Annotation &a)
{
    QList<Handle> handles;
    if (a.arrowStyle == ArrowStyle::curved) {
        // The middle of the quadratic curve, which is where the user sees the bend.
        const QPointF c = a.control.value_or(a.defaultControl());
        handles.append({Handle::Kind::bend, 0, 0.25 * a.start + 0.5 * c + 0.25 * a.end});
    }
    return handles + endpointHandles(a);
}

QList<Handle> lensHandles(const Annotation &a)
{
    const QPointF source = a.control.value_or(boxOf(a).center());
    return QList<Handle>{{Handle::Kind::lensSource, 0, source}} + boxHandles(a);
}

// clang-format off
constexpr AnnotationGeometry::ToolRow toolTable[] = {
    // tool                 bounds               hits         handles             draw
    {Tool::select,          strokedBox,          nearBounds,  noHandles,          ToolDrawing::nothing},
    {Tool::rect,            strokedBox,          onOutline,   boxHandles,         ToolDrawing::rect},
    {Tool::filledRect,      strokedBox,          nearBounds,  boxHandles,         ToolDrawing::filledRect},
    {Tool::ellipse,         strokedBox,          onOutline,   boxHandles,         ToolDrawing::ellipse},
    {Tool::line,            lineBounds,          onLine,      endpointHandles,    ToolDrawing::line},
    {Tool::arrow,           arrowBounds,         onArrow,     arrowHandles,       ToolDrawing::arrow},
    {Tool::text,            textBounds,          nearBounds,  noHandles,          ToolDrawing::text},
    {Tool::counter,         counterBounds,       nearBounds,  noHandles,          ToolDrawing::counter},
    {Tool::highlighter,     highlighterBounds,   nearBounds,  highlighterHandles, ToolDrawing::highlighter},
    {Tool::pencil,          pencilBounds,        onPencil,    noHandles,          ToolDrawing::pencil},
    {Tool::pixelate,        strokedBox,          nearBounds,  boxHandles,         ToolDrawing::redaction},
    {Tool::blur,            strokedBox,          nearBounds,  boxHandles,         ToolDrawing::redaction},
    {Tool::spotlight,       strokedBox,          nearBounds,  boxHandles,         ToolDrawing::spotlight},
    {Tool::magnify,         lensAndSourceBounds, onLens,      lensHandles,        ToolDrawing::lens},
    {Tool::measure,         lineAndLabelBounds,  onMeasure,   endpointHandles,    ToolDrawing::measure},
    {Tool::sticker,         plainBox,            nearBounds,  cornerHandles,      ToolDrawing::sticker},
    {Tool::image,           plainBox,            nearBounds,  cornerHandles,      ToolDrawing::picture},
};
// clang-format on

constexpr bool rowsAtTheirToolsIndex()
{
    for (size_t i = 0; i < std::size(toolTable); ++i) {
        if (size_t(toolTable[i].tool) != i)
            return false;
    }
    return true;
}
static_assert(rowsAtTheirToolsIndex(), "a row out of the tool order");

} // namespace

std::span<const AnnotationGeometry::ToolRow> AnnotationGeometry::toolRows()
{
    return toolTable;
}

const AnnotationGeometry::ToolRow &AnnotationGeometry::toolRow(Tool tool)
{
    return toolTable[size_t(tool)];
}

QRectF AnnotationGeometry::bounds(const Annotation &a, double scale, const Settings &settings)
{
    return toolRow(a.tool).bounds(a, scale, settings);
}

bool AnnotationGeometry::hitTest(const Annotation &a, double scale, QPointF point, double tolerance,
                                 const Settings &settings)
{
    const double t = std::max(tolerance, StrokeMetrics::of(a.stroke).minimumHitTolerance);
    return toolRow(a.tool).hits(a, scale, point, t, settings);
}

QList<AnnotationGeometry::Handle> AnnotationGeometry::handles(const Annotation &a)
{
    return toolRow(a.tool).handles(a);
}

QRectF AnnotationGeometry::handleBox(const Annotation &a)
{
    return a.tool == Tool::highlighter ? highlighterBox(a) : boxOf(a);
}

std::array<QPointF, 8> AnnotationGeometry::handlePoints(const QRectF &r)
{
    const QPointF c = r.center();
    return {
        QPointF(r.left(), r.top()),    QPointF(c.x(), r.top()),        QPointF(r.right(), r.top()),
        QPointF(r.right(), c.y()),     QPointF(r.right(), r.bottom()), QPointF(c.x(), r.bottom()),
        QPointF(r.left(), r.bottom()), QPointF(r.left(), c.y()),
    };
}

double AnnotationGeometry::distanceToSegment(QPointF point, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double lengthSquared = QPointF::dotProduct(ab, ab);
    if (lengthSquared == 0)
        return length(point - a);
    const double t = std::clamp(QPointF::dotProduct(point - a, ab) / lengthSquared, 0.0, 1.0);
    return length(point - (a + t * ab));
}

std::optional<std::pair<double, double>> AnnotationGeometry::textLineBand(const QImage &image, double scale,
                                                                          double x1, double x2, double y)
{
    const QRectF search(std::min(x1, x2), y - 28, std::max(std::abs(x2 - x1), 4.0), 56);
    const QRect area = pixelsOutward(search, scale).intersected(image.rect());
    if (area.width() <= 2 || area.height() <= 4)
        return std::nullopt;

    const std::optional<QImage> cropped = ImageOps::crop(image, area);
    if (!cropped)
        return std::nullopt;
    const std::optional<ImageOps::Bitmap> bitmap = ImageOps::bitmap(*cropped, 600);
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0)
        return std::nullopt;
    const double f = double(bitmap->height) / area.height();

    const std::vector<bool> rows = inkRows(lumaOf(*bitmap));
    const int s = std::clamp(int(std::round(f * (y * scale - area.top()))), 0, bitmap->height - 1);
    const std::optional<int> v = nearestInkRow(rows, s);
    if (!v || std::abs(*v - s) > int(scale * 10 * f))
        return std::nullopt;

    const auto [b, e] = inkRun(rows, *v);
    const double top = (b / f + area.top()) / scale;
    const double bottom = ((e + 1) / f + area.top()) / scale;
    if (bottom - top < 4 || bottom - top > 50.4)
        return std::nullopt;
    return std::pair{top - 2, bottom + 2};
}

} // namespace quillo
