// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/CanvasImageDrop.h"

#include "annotation/EditorDocument.h"
#include "core/AsyncTask.h"
#include "editor/CanvasTextEditing.h"
#include "editor/CanvasView.h"
#include "editor/EditorUI.h"
#include "imaging/ImageOps.h"
#include "ui/ToastCenter.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QMimeDatabase>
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
        // No file name holds a NUL, and Qt's type lookup by name crashes on one ("%00" in a dropped URI).
        if (url.isLocalFile() && !url.toLocalFile().contains(QChar(0)))
            files << url.toLocalFile();
    }
    return files;
}

// Told by the name only: reading the files' first bytes is the worker's job.
bool namesAnImage(const QString &file)
{
    static const QMimeDatabase types;
    return types.mimeTypeForFile(file, QMimeDatabase::MatchExtension)
        .name()
        .startsWith(QLatin1String("image/"));
}

QString tooMany()
{
    return QCoreApplication::translate("quillo::CanvasImageDrop",
                                       "Too many pictures at once: up to %1 can be added in one go.")
        .arg(CanvasImageDrop::maxPictures);
}

QString tooManyPixels()
{
    return QCoreApplication::translate("quillo::CanvasImageDrop",
                                       "These pictures are too large together to add in one go.");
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

CanvasImageDrop::~CanvasImageDrop() = default;

std::optional<CanvasImageDrop::Source> CanvasImageDrop::sourceOf(const QMimeData &data)
{
    Source source;
    const QList<QString> files = localFiles(data);
    if (!files.isEmpty()) {
        std::copy_if(files.begin(), files.end(), std::back_inserter(source.files), namesAnImage);
        if (source.files.isEmpty())
            return std::nullopt;
        return source;
    }
    // A type offered with no bytes (a program that announced more than it gave) holds nothing to read.
    for (const char *type : {"image/png", "image/tiff"}) {
        if (data.hasFormat(QLatin1String(type))) {
            source.bytes = data.data(QLatin1String(type));
            if (!source.bytes.isEmpty())
                return source;
        }
    }
    // Decoded already by this process (a copy from our own windows).
    if (data.hasImage())
        source.image = qvariant_cast<QImage>(data.imageData());
    if (source.image.isNull())
        return std::nullopt;
    return source;
}

bool CanvasImageDrop::mayHoldImages(const QMimeData &data)
{
    const QList<QString> files = localFiles(data);
    if (!files.isEmpty())
        return std::any_of(files.begin(), files.end(), namesAnImage);
    return data.hasImage() || data.hasFormat(QStringLiteral("image/png")) ||
           data.hasFormat(QStringLiteral("image/tiff"));
}

CanvasImageDrop::Reading CanvasImageDrop::read(const Source &source, QSize maxPixels)
{
    Reading reading;
    if (source.files.size() > maxPictures) {
        reading.firstError = tooMany();
        return reading;
    }
    qint64 pixels = 0;
    const auto keep = [&reading, &pixels](std::optional<Picture> p) {
        if (!p)
            return true;
        pixels += qint64(p->image.width()) * p->image.height();
        if (pixels > maxTotalPixels) {
            reading.pictures.clear();
            reading.firstError = tooManyPixels();
            return false;
        }
        reading.pictures << *p;
        return true;
    };
    if (!source.files.isEmpty()) {
        for (const QString &file : source.files) {
            if (!keep(picture(ImageOps::load(file), maxPixels, reading.firstError)))
                break;
        }
    } else if (!source.bytes.isEmpty()) {
        keep(picture(ImageOps::decode(source.bytes), maxPixels, reading.firstError));
    } else if (!source.image.isNull()) {
        keep(picture(source.image, maxPixels, reading.firstError));
    }
    return reading;
}

CanvasImageDrop::Reading CanvasImageDrop::read(const QMimeData &data, QSize maxPixels)
{
    const std::optional<Source> source = sourceOf(data);
    return source ? read(*source, maxPixels) : Reading();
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
    const std::optional<Source> source = sourceOf(data);
    if (!source)
        return false;
    // Refused before anything is read.
    if (source->files.size() > maxPictures) {
        m_canvas.ui().toast().show(tooMany());
        return false;
    }
    const QSize maxPixels = m_canvas.document().state().image.size();
    ++m_reading;
    // The hand-over is always queued: the pictures land after this paste returns, so a crop begun right after
    // it still wins.
    whenFinished(runOnWorker([source = *source, maxPixels] { return read(source, maxPixels); }), &m_canvas,
                 [this, imagePoint](const QFuture<Result<Reading>> &done) {
                     --m_reading;
                     place(answerOr(done, Result<Reading>(Error::cancelled())).valueOr(Reading()),
                           imagePoint);
                 });
    return true;
}

void CanvasImageDrop::place(const Reading &reading, QPointF imagePoint)
{
    if (reading.pictures.isEmpty()) {
        if (!reading.firstError.isEmpty())
            m_canvas.ui().toast().show(reading.firstError);
        return;
    }
    // A crop begun while the pictures were read wins: nothing lands on a canvas being cut.
    if (m_canvas.ui().crop())
        return;
    m_text.commit();
    EditorDocument &document = m_canvas.document();
    const QSizeF screenshot = document.pointSize();
    for (qsizetype i = 0; i < reading.pictures.size(); ++i) {
        const Picture &p = reading.pictures[i];
        const double k = fitFactor(p.points, screenshot);
        document.addImage(p.image, p.points * k, imagePoint + QPointF(cascade * i, cascade * i));
    }
    if (document.tool() != Tool::select)
        document.setTool(Tool::select);
    m_canvas.setFocus(Qt::OtherFocusReason);
}

} // namespace quillo
