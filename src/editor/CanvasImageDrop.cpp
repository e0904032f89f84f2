// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/CanvasImageDrop.h"

#include "annotation/EditorDocument.h"
#include "editor/CanvasTextEditing.h"
#include "editor/CanvasView.h"
#include "editor/EditorUI.h"
#include "imaging/ImageOps.h"
#include "ui/ToastCenter.h"

#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace quillo {

namespace {

constexpr double largestShare = 0.6;
constexpr double cascade = 16;

QList<QString> localFiles(const QMimeData &data)
{
    QList<QString> files;
    for (const QUrl &url : data.urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

std::optional<CanvasImageDrop::Picture> picture(const Result<QImage> &decoded, QSize maxPixels,
                                                QString &error)
{
    if (!decoded) {
        if (error.isEmpty())
            error = decoded.error().userText;
        return std::nullopt;
    }
    QImage image = *decoded;
    const QSizeF points = ImageOps::pointSize(image);
    if (image.width() > maxPixels.width() || image.height() > maxPixels.height())
        image = image.scaled(maxPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return CanvasImageDrop::Picture{image, points};
}

} // namespace

CanvasImageDrop::CanvasImageDrop(CanvasView &canvas, CanvasTextEditing &text) : m_canvas(canvas), m_text(text)
{
}

bool CanvasImageDrop::mayHoldImages(const QMimeData &data)
{
    return !localFiles(data).isEmpty() || data.hasImage() || data.hasFormat(QStringLiteral("image/png")) ||
           data.hasFormat(QStringLiteral("image/tiff"));
}

CanvasImageDrop::Reading CanvasImageDrop::read(const QMimeData &data, QSize maxPixels)
{
    Reading reading;
    const QList<QString> files = localFiles(data);
    if (!files.isEmpty()) {
        for (const QString &file : files) {
            if (auto p = picture(ImageOps::load(file), maxPixels, reading.firstError))
                reading.pictures << *p;
        }
        return reading;
    }
    for (const char *type : {"image/png", "image/tiff"}) {
        if (data.hasFormat(QLatin1String(type))) {
            if (auto p =
                    picture(ImageOps::decode(data.data(QLatin1String(type))), maxPixels, reading.firstError))
                reading.pictures << *p;
            return reading;
        }
    }
    // Decoded already by this process (a copy from our own windows).
    if (data.hasImage()) {
        const QImage image = qvariant_cast<QImage>(data.imageData());
        if (!image.isNull())
            reading.pictures << *picture(image, maxPixels, reading.firstError);
    }
    return reading;
}

double CanvasImageDrop::fitFactor(QSizeF size, QSizeF screenshot)
{
    double k = 1;
    if (size.width() >= 1)
        k = std::min(k, largestShare * screenshot.width() / size.width());
    if (size.height() >= 1)
        k = std::min(k, largestShare * screenshot.height() / size.height());
    return k;
}

bool CanvasImageDrop::paste(const QMimeData &data, QPointF imagePoint)
{
    if (m_canvas.ui().crop())
        return false;
    EditorDocument &document = m_canvas.document();
    const Reading reading = read(data, document.state().image.size());
    if (reading.pictures.isEmpty()) {
        if (!reading.firstError.isEmpty())
            m_canvas.ui().toast().show(reading.firstError);
        return false;
    }
    m_text.commit();
    const QSizeF screenshot = document.pointSize();
    for (qsizetype i = 0; i < reading.pictures.size(); ++i) {
        const Picture &p = reading.pictures[i];
        const double k = fitFactor(p.points, screenshot);
        document.addImage(p.image, p.points * k, imagePoint + QPointF(cascade * i, cascade * i));
    }
    if (document.tool() != Tool::select)
        document.setTool(Tool::select);
    m_canvas.setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace quillo
