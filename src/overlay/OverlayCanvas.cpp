// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/OverlayCanvas.h"

#include "overlay/BackdropPixels.h"
#include "overlay/OverlayLayout.h"
#include "ui/ReduceMotion.h"
#include "ui/Theme.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quillo {

namespace {

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

QColor lineColour()
{
    return withAlpha(Theme::accent(), 0.55);
}

QColor plateColour()
{
    return QColor(16, 14, 22, int(std::round(0.86 * 255)));
}

constexpr int frameMs = 16;

double monotonicSeconds()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return double(clock.nsecsElapsed()) / 1e9;
}

// A window's highlight or mark with room for its border and antialiasing.
QRect windowBox(const QRectF &rect)
{
    return rect.adjusted(-4, -4, 4, 4).toAlignedRect();
}

// The loupe with room for its shadow.
QRect loupeBox(QPointF origin)
{
    constexpr double shadow = 32;
    return QRectF(origin, OverlayLayout::loupeSize)
        .adjusted(-shadow, -shadow, shadow, shadow)
        .toAlignedRect();
}

} // namespace

OverlayCanvas::OverlayCanvas(const DisplayInfo &display, bool translucent, QWidget *parent)
    : QWidget(parent), m_display(display), m_translucent(translucent), m_clock(monotonicSeconds),
      m_motion(ReduceMotion::isOn())
{
    m_frames.setInterval(frameMs);
    connect(&m_frames, &QTimer::timeout, this, &OverlayCanvas::advanceFrame);
    setAttribute(Qt::WA_OpaquePaintEvent, !translucent);
    resize(display.frame.size().toSize());
    m_loupe.configure(display.scale);
}

OverlayCanvas::~OverlayCanvas() = default;

QFont OverlayCanvas::labelFont()
{
    return Theme::monoSmallFont();
}

void OverlayCanvas::setStill(const QImage &still)
{
    // Kept as it came when it can be copied to the screen as it is (no second full-size buffer); the dim is
    // blended at paint time, only where something changed.
    const QImage::Format format = still.format();
    m_plain = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied
                  ? still
                  : still.convertToFormat(QImage::Format_RGB32);
    m_plain.setDevicePixelRatio(m_display.scale);
    update();
}

void OverlayCanvas::showScene(Scene scene, const HighlightFollow &follow)
{
    const double t = now();
    m_motion.moveLoupe(scene.loupe, t);
    m_motion.setHandlesShown(scene.handles, t);
    followWindows(scene, follow, t);
    const QRegion moved = advance();
    if (scene == m_scene) {
        m_lastDirty = moved;
        update(moved);
        return;
    }
    m_lastDirty = regionOf(m_scene) | regionOf(scene) | moved;
    m_scene = std::move(scene);
    update(m_lastDirty);
}

void OverlayCanvas::setClock(std::function<double()> clock)
{
    m_clock = std::move(clock);
}

QRegion OverlayCanvas::advance()
{
    const double t = now();
    QRegion region;
    const std::optional<QPointF> loupe = m_motion.loupeAt(t);
    if (loupe != m_drawn.loupe) {
        if (m_drawn.loupe)
            region |= loupeBox(*m_drawn.loupe);
        if (loupe)
            region |= loupeBox(*loupe);
        m_drawn.loupe = loupe;
    }
    for (int i = 0; i < OverlayMotion::handleCount; ++i) {
        const double scale = m_motion.handleScale(i, t);
        if (scale != m_drawn.handleScales[i] && m_scene.selection) {
            const QPointF point = OverlayLayout::handlePoints(*m_scene.selection).at(i);
            const double reach = m_scene.handleSide; // the handle at its largest overshoot, with its shadow
            region |= QRectF(point - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach)).toAlignedRect();
        }
        m_drawn.handleScales[i] = scale;
    }
    region |= advanceWindows(t);
    if (m_motion.running(t)) {
        if (!m_frames.isActive())
            m_frames.start();
    } else {
        m_frames.stop();
    }
    return region;
}

void OverlayCanvas::followWindows(const Scene &scene, const HighlightFollow &follow, double now)
{
    WindowHighlightMotion &motion = m_motion.windows();
    if (scene.highlight && follow.window)
        motion.target(*follow.window, {*scene.highlight, scene.highlightRadius}, follow.snap, now);
    else
        motion.clear(scene.mode == OverlayModel::Mode::window, now);
    motion.setConfirm(scene.confirm, now);
    QList<WindowHandle> marked;
    for (const Mark &mark : scene.marks)
        marked.append(mark.window);
    motion.setMarks(marked, now);
}

QRegion OverlayCanvas::advanceWindows(double now)
{
    const WindowHighlightMotion &motion = m_motion.windows();
    QRegion region;
    const std::optional<WindowHighlightMotion::Frame> highlight = motion.at(now);
    if (highlight != m_drawn.highlight) {
        if (m_drawn.highlight && highlight && highlight->opacity == m_drawn.highlight->opacity) {
            region |= highlightMoved(m_drawn.highlight->shape, highlight->shape);
        } else {
            // It appears, fades or goes: all of it changes.
            if (m_drawn.highlight)
                region |= windowBox(m_drawn.highlight->shape.rect);
            if (highlight)
                region |= windowBox(highlight->shape.rect);
        }
        m_drawn.highlight = highlight;
    }
    for (const Mark &mark : std::as_const(m_scene.marks)) {
        if (motion.markOpacity(mark.window, m_drawn.time) != motion.markOpacity(mark.window, now))
            region |= windowBox(mark.rect);
    }
    m_drawn.time = now;
    return region;
}

QRegion OverlayCanvas::highlightMoved(const WindowHighlightMotion::Shape &from,
                                      const WindowHighlightMotion::Shape &to)
{
    // Where both shapes lie the fill stays as it was: only what the highlight leaves or enters changes, and
    // the band along each edge that holds the border and the rounded corners. A spring across a large window
    // then repaints a small part of it each frame.
    const double band = std::max({from.radius, to.radius, 0.0}) * 1.28 + 8;
    const auto edges = [band](const QRectF &rect) {
        const QRectF inside = rect.adjusted(band, band, -band, -band);
        if (inside.isEmpty())
            return QRegion(windowBox(rect));
        const QPoint topLeft(int(std::ceil(inside.left())), int(std::ceil(inside.top())));
        const QPoint bottomRight(int(std::floor(inside.right())) - 1, int(std::floor(inside.bottom())) - 1);
        return QRegion(windowBox(rect)) - QRegion(QRect(topLeft, bottomRight));
    };
    return (QRegion(windowBox(from.rect)) ^ QRegion(windowBox(to.rect))) | edges(from.rect) | edges(to.rect);
}

double OverlayCanvas::drawnMarkOpacity(WindowHandle window) const
{
    return m_motion.windows().markOpacity(window, m_drawn.time);
}

void OverlayCanvas::advanceFrame()
{
    if (isFinished()) {
        m_frames.stop();
        return;
    }
    update(advance());
}

QRegion OverlayCanvas::regionOf(const Scene &scene) const
{
    QRegion region;
    const auto add = [&](const QRectF &rect, double margin) {
        region |= rect.adjusted(-margin, -margin, margin, margin).toAlignedRect();
    };
    if (scene.selection)
        add(*scene.selection, scene.handleSide / 2 + 3);
    if (scene.crosshair) {
        add(QRectF(0, scene.crosshair->y(), viewSize().width(), scene.lineWidth), 1);
        add(QRectF(scene.crosshair->x(), 0, scene.lineWidth, viewSize().height()), 1);
    }
    if (scene.loupe)
        region |= loupeBox(*scene.loupe);
    if (scene.label)
        add(*scene.label, 1);
    if (scene.highlight)
        add(*scene.highlight, 4);
    for (const Mark &mark : scene.marks)
        add(mark.rect, 4);
    return region;
}

QPainterPath OverlayCanvas::holes(const Scene &scene) const
{
    QPainterPath path;
    if (scene.highlight) {
        const double r =
            std::min({scene.highlightRadius, scene.highlight->width() / 2, scene.highlight->height() / 2});
        path = OverlayLayout::continuousRoundedRect(*scene.highlight, r);
    }
    // Overlapping windows are merged first, so their overlap is not dimmed twice.
    for (const Mark &mark : scene.marks) {
        const double r = std::min({mark.radius, mark.rect.width() / 2, mark.rect.height() / 2});
        path = path.united(OverlayLayout::continuousRoundedRect(mark.rect, r));
    }
    return path;
}

// ---- painting

void OverlayCanvas::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // One rectangle at a time: a clip of a few plain rectangles keeps the raster engine on its fast paths,
    // where one clip region spanning the crosshair's full-length lines makes it walk the whole display.
    for (const QRect &rect : event->region()) {
        for (const QRect &band : OverlayLayout::paintBands(rect, m_display.scale))
            paintRect(painter, band);
    }
}

void OverlayCanvas::paintRect(QPainter &painter, const QRect &rect)
{
    painter.setClipRect(rect);
    paintBackdrop(painter, rect, m_scene);
    painter.setRenderHint(QPainter::Antialiasing);
    paintWindows(painter, m_scene);
    if (m_scene.crosshair) {
        const double t = m_scene.lineWidth;
        const QRectF across(0, m_scene.crosshair->y(), width(), t);
        const QRectF down(m_scene.crosshair->x(), 0, t, height());
        // Lines on whole device pixels are written straight, as QPainter would draw them without
        // antialiasing but without its walk down the display row by row.
        const QColor colour = lineColour();
        for (const QRectF &line : {across, down}) {
            const QRectF inside = line & QRectF(rect);
            if (inside.isEmpty() || BackdropPixels::fill(painter, inside, colour))
                continue;
            // On whole device pixels (a grab's painter, say) antialiasing would change nothing but cost.
            painter.setRenderHint(QPainter::Antialiasing, !BackdropPixels::devicePixels(painter, line));
            painter.fillRect(line, colour);
        }
        painter.setRenderHint(QPainter::Antialiasing);
    }
    paintSelection(painter, m_scene);
    // Text is shaped before the clip culls it: only where the plate is.
    if (m_scene.label && rect.intersects(m_scene.label->toAlignedRect()))
        paintLabel(painter, m_scene);
    if (m_drawn.loupe && rect.intersects(loupeBox(*m_drawn.loupe)))
        m_loupe.paint(painter, *m_drawn.loupe);
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void OverlayCanvas::paintBackdrop(QPainter &painter, const QRect &rect, const Scene &scene)
{
    const bool holed = scene.selection || scene.highlight || !scene.marks.isEmpty();
    if (!m_translucent && !holed && BackdropPixels::copyDimmed(painter, rect, m_plain, Theme::dim()))
        return;
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (!m_translucent && !m_plain.isNull()) {
        const double s = m_display.scale;
        painter.drawImage(QRectF(rect), m_plain,
                          QRectF(rect.x() * s, rect.y() * s, rect.width() * s, rect.height() * s));
    } else {
        painter.fillRect(rect, m_translucent ? QColor(Qt::transparent) : QColor(Qt::black));
    }
    painter.setCompositionMode(m_translucent ? QPainter::CompositionMode_Source
                                             : QPainter::CompositionMode_SourceOver);
    // The dim everywhere but in the holes: the selection, or the highlighted and picked windows.
    if (holed) {
        QPainterPath dim;
        dim.setFillRule(Qt::OddEvenFill);
        dim.addRect(rect);
        if (scene.selection)
            dim.addRect(*scene.selection);
        else
            dim.addPath(holes(scene));
        painter.fillPath(dim, Theme::dim());
    } else {
        painter.fillRect(rect, Theme::dim());
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void OverlayCanvas::paintSelection(QPainter &painter, const Scene &scene) const
{
    if (!scene.selection || !scene.outline)
        return;
    const QRectF rect = *scene.selection;
    painter.setPen(QPen(Theme::accent(), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(-0.75, -0.75, 0.75, 0.75));
    if (!scene.handles)
        return;
    const auto points = OverlayLayout::handlePoints(rect);
    for (int i = 0; i < int(points.size()); ++i) {
        const QPointF point = points.at(i);
        const double s = scene.handleSide * m_drawn.handleScales.at(i);
        const QRectF handle(point.x() - s / 2, point.y() - s / 2, s, s);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, int(0.3 * 255)));
        painter.drawEllipse(handle.translated(0, 1).adjusted(-0.5, -0.5, 0.5, 0.5));
        painter.setBrush(Qt::white);
        painter.setPen(QPen(Theme::accent(), 1.5));
        painter.drawEllipse(handle.adjusted(0.75, 0.75, -0.75, -0.75));
    }
}

void OverlayCanvas::paintWindows(QPainter &painter, const Scene &scene) const
{
    const QColor accent = Theme::accent();
    for (const Mark &mark : scene.marks) {
        painter.setOpacity(drawnMarkOpacity(mark.window));
        const double r = std::min({mark.radius, mark.rect.width() / 2, mark.rect.height() / 2});
        painter.setPen(QPen(accent, 3));
        painter.setBrush(withAlpha(accent, 0.16));
        painter.drawPath(OverlayLayout::continuousRoundedRect(mark.rect.adjusted(1.5, 1.5, -1.5, -1.5), r));
        const QPointF centre =
            mark.rect.topLeft() + OverlayLayout::badgeCentre(mark.rect.width(), mark.radius);
        const QRectF badge(centre.x() - 12, centre.y() - 12, 24, 24);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(accent);
        painter.drawEllipse(badge.adjusted(0.75, 0.75, -0.75, -0.75));
        painter.setPen(Qt::white);
        painter.setFont(Theme::systemFont(12, QFont::Bold));
        painter.drawText(badge, Qt::AlignCenter, QString::number(mark.number));
    }
    if (m_drawn.highlight) {
        const QRectF rect = m_drawn.highlight->shape.rect;
        const double width = scene.confirm ? 5 : 1.5;
        const double r = std::min({m_drawn.highlight->shape.radius, rect.width() / 2, rect.height() / 2});
        painter.setOpacity(m_drawn.highlight->opacity);
        painter.setPen(QPen(accent, width));
        painter.setBrush(withAlpha(accent, scene.confirm ? 0.22 : 0.18));
        const double in = width / 2;
        painter.drawPath(OverlayLayout::continuousRoundedRect(rect.adjusted(in, in, -in, -in), r));
    }
    painter.setOpacity(1);
}

void OverlayCanvas::paintLabel(QPainter &painter, const Scene &scene) const
{
    if (!scene.label)
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(plateColour());
    painter.drawRoundedRect(*scene.label, 7, 7);
    painter.setPen(Qt::white);
    painter.setFont(labelFont());
    painter.drawText(scene.label->adjusted(0, 3, 0, -3), Qt::AlignCenter, scene.labelText);
}

bool OverlayCanvas::event(QEvent *event)
{
    // The overlay looks the same active or not: QWidget would repaint the whole display when the window is
    // activated, as it is in a session's first frame. The pieces above it still hear of it.
    if (event->type() != QEvent::WindowActivate && event->type() != QEvent::WindowDeactivate)
        return QWidget::event(event);
    for (QObject *child : children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && widget->isVisible() && !widget->isWindow())
            QCoreApplication::sendEvent(widget, event);
    }
    return true;
}

// The overlay draws no focus mark: QWidget's own handlers would repaint the whole display on every change of
// focus, the first frame's activation and the session's end among them.
void OverlayCanvas::focusInEvent(QFocusEvent *event)
{
    event->accept();
}

void OverlayCanvas::focusOutEvent(QFocusEvent *event)
{
    event->accept();
}

} // namespace quillo
