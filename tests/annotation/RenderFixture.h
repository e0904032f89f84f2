// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/AnnotationRenderer.h"
#include "annotation/EditorDocument.h"
#include "annotation/RenderCaches.h"

#include <QPainter>

#include <functional>

#include <memory>

namespace quillo::test {

// A document over a given image and the picture the renderer makes of it: the image, then every
// annotation, at the document's own scale (as an export draws it).
class RenderFixture
{
public:
    explicit RenderFixture(const QImage &image, double scale = 1, AnnotationGeometry::Settings settings = {})
        : m_capture(CaptureResult::create(image, scale, CaptureResult::Kind::area)),
          m_document(*m_capture, settingsWith(settings))
    {
    }

    EditorDocument &document() { return m_document; }
    RenderCaches &caches() { return m_caches; }

    void add(const Annotation &annotation)
    {
        EditorState state = m_document.state();
        state.annotations.append(annotation);
        m_document.setState(state);
    }

    QImage render(std::optional<Annotation> draft = std::nullopt,
                  std::optional<QUuid> excluding = std::nullopt)
    {
        return renderAt(m_document.scale(), draft, excluding);
    }

    // At another export scale (pixels per point), the image resampled beneath.
    QImage renderAt(double exportScale, std::optional<Annotation> draft = std::nullopt,
                    std::optional<QUuid> excluding = std::nullopt)
    {
        const QSizeF points = m_document.pointSize();
        QImage target(qRound(points.width() * exportScale), qRound(points.height() * exportScale),
                      QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::transparent);
        QPainter painter(&target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.scale(exportScale, exportScale);
        painter.drawImage(QRectF(QPointF(0, 0), points), m_document.state().image);
        RenderContext context = RenderContext::of(painter, m_document, m_caches, exportScale, draft);
        AnnotationRenderer::renderAll(context, excluding);
        return target;
    }

private:
    static EditorSettings settingsWith(AnnotationGeometry::Settings render)
    {
        EditorSettings settings;
        settings.render = render;
        return settings;
    }

    std::shared_ptr<CaptureResult> m_capture;
    EditorDocument m_document;
    RenderCaches m_caches;
};

inline QImage filled(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// Pure black and white one-pixel squares: no blur, mean or mosaic of them equals one of them.
inline QImage checkerboard(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return image;
}

// Probes are taken without object shadows unless a case asks for them.
inline const AnnotationGeometry::Settings flat{false, true, false};

inline bool isRed(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80;
}

inline bool anyPixel(const QImage &image, const QRect &area, const std::function<bool(QRgb)> &match)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (match(image.pixel(x, y)))
                return true;
    return false;
}

inline Annotation annotation(Tool tool, QPointF start, QPointF end, quint32 color = 0xFF0000,
                             StrokeSize stroke = StrokeSize::m)
{
    return Annotation::make(tool, start, end, color, stroke);
}

} // namespace quillo::test
