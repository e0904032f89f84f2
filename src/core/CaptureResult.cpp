// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CaptureResult.h"

#include "core/AssignIfChanged.h"
#include "core/AsyncTask.h"
#include "core/Logging.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QImageReader>
#include <QMetaObject>
#include <QThread>

namespace quillo {

std::span<const LabelEntry<CaptureResult::Kind>> labelTable(CaptureResult::Kind)
{
    static constexpr LabelEntry<CaptureResult::Kind> table[] = {
        {CaptureResult::Kind::area, "area"},
        {CaptureResult::Kind::window, "window"},
        {CaptureResult::Kind::fullscreen, "fullscreen"},
    };
    return table;
}

QString CaptureResult::label(Kind kind)
{
    return enumLabel(kind);
}

std::optional<CaptureResult::Kind> CaptureResult::kindFromLabel(QStringView label)
{
    return enumFromLabel<Kind>(label);
}

CaptureResult::CaptureResult(const QImage &image, double scale, Kind kind, const Fields &fields)
    : m_id(QUuid::createUuid()), m_image(image), m_scale(scale), m_kind(kind),
      m_createdAt(fields.createdAt.value_or(QDateTime::currentDateTime())), m_appName(fields.appName),
      m_screenRect(fields.screenRect), m_fileURL(fields.fileURL), m_original(fields.original),
      m_windowTitle(fields.windowTitle), m_historyID(fields.historyID), m_videoURL(fields.videoURL),
      m_duration(fields.duration), m_presented(fields.presented)
{
}

QImage CaptureResult::image() const
{
    if (!m_packedImage)
        return m_image;
    qCWarning(lcCore) << "Quillo: a packed picture was decoded on the thread that asked for it";
    return unpackedImage(*m_packedImage, m_packedImageFormat).value_or(QImage());
}

void CaptureResult::setImage(const QImage &image)
{
    if (m_packedImage) {
        // Not compared: that would decode the packed pixels here.
        m_packedImage.reset();
        m_savedPng.reset();
        m_image = image;
        emit imageChanged();
        return;
    }
    if (assignIfChanged(m_image, image, this, &CaptureResult::imageChanged))
        m_savedPng.reset();
}

void CaptureResult::setSavedPng(const QByteArray &png, qint64 imageKey)
{
    if (m_packedImage || imageKey != m_image.cacheKey())
        return;
    m_savedPng = png;
    m_savedPngKey = imageKey;
}

std::optional<QByteArray> CaptureResult::savedPng() const
{
    if (m_packedImage || !m_savedPng || m_image.isNull() || m_savedPngKey != m_image.cacheKey())
        return std::nullopt;
    return m_savedPng;
}

bool CaptureResult::packImage()
{
    if (m_packedImage)
        return true;
    if (!savedPng())
        return false;
    // An original that is the image itself keeps the pixels alive; it goes as the same bytes.
    if (m_original && m_original->cacheKey() == m_image.cacheKey())
        packOriginal(*m_savedPng, m_image.size());
    m_packedImage = m_savedPng;
    m_packedImageSize = m_image.size();
    m_packedImageFormat = m_image.format();
    m_packedImageRatio = m_image.devicePixelRatio();
    m_image = QImage();
    return true;
}

void CaptureResult::unpackImage(const QImage &pixels)
{
    if (!m_packedImage || pixels.size() != m_packedImageSize)
        return;
    m_packedImage.reset();
    m_image = pixels;
    m_image.setDevicePixelRatio(m_packedImageRatio);
    // The bytes stay the saved PNG of these pixels, so the image may be packed again.
    m_savedPngKey = m_image.cacheKey();
}

std::optional<QImage> CaptureResult::unpackedImage(const QByteArray &png, QImage::Format format)
{
    std::optional<QImage> decoded = unpacked(png);
    if (decoded && decoded->format() != format && format != QImage::Format_Invalid)
        decoded->convertTo(format);
    return decoded;
}

QFuture<void> CaptureResult::whole(const std::shared_ptr<CaptureResult> &result, QObject *context)
{
    if (!result || !result->m_packedImage)
        return QtFuture::makeReadyFuture();
    const std::weak_ptr<CaptureResult> capture = result;
    return thenOn(runOnWorker([png = *result->m_packedImage, format = result->m_packedImageFormat] {
                      return unpackedImage(png, format);
                  }),
                  context, [capture](const Result<std::optional<QImage>> &pixels) {
                      const std::shared_ptr<CaptureResult> kept = capture.lock();
                      if (kept && pixels && *pixels)
                          kept->unpackImage(**pixels);
                  });
}

void CaptureResult::setScale(double scale)
{
    assignIfChanged(m_scale, scale, this, &CaptureResult::scaleChanged);
}

void CaptureResult::setFileURL(const std::optional<QUrl> &url)
{
    assignIfChanged(m_fileURL, url, this, &CaptureResult::fileURLChanged);
}

void CaptureResult::setSavedToExportLocation(bool saved)
{
    assignIfChanged(m_savedToExportLocation, saved, this, &CaptureResult::savedToExportLocationChanged);
}

void CaptureResult::setBackground(const std::optional<BackgroundPresetData> &background)
{
    assignIfChanged(m_background, background, this, &CaptureResult::backgroundChanged);
}

std::optional<QImage> CaptureResult::original() const
{
    return m_packedOriginal ? unpacked(*m_packedOriginal) : m_original;
}

std::optional<QImage> CaptureResult::unpacked(const QByteArray &png)
{
    QBuffer buffer;
    buffer.setData(png);
    QImageReader reader(&buffer, "png");
    // Our own file of a picture we already held: the reader's default cap is below a tall capture.
    reader.setAllocationLimit(0);
    QImage decoded = reader.read();
    if (decoded.isNull()) {
        qWarning() << "Quillo could not read a capture's kept original:" << reader.errorString();
        return std::nullopt;
    }
    return decoded;
}

void CaptureResult::setOriginal(const std::optional<QImage> &original)
{
    if (m_packedOriginal) {
        m_packedOriginal.reset();
        m_original = original;
        emit originalChanged();
        return;
    }
    assignIfChanged(m_original, original, this, &CaptureResult::originalChanged);
}

std::optional<QSize> CaptureResult::originalSize() const
{
    if (m_packedOriginal)
        return m_packedOriginalSize;
    return m_original ? std::optional(m_original->size()) : std::nullopt;
}

void CaptureResult::unpackOriginal(const QImage &pixels)
{
    if (!m_packedOriginal || pixels.size() != m_packedOriginalSize)
        return;
    m_packedOriginal.reset();
    m_original = pixels;
}

void CaptureResult::packOriginal(const QByteArray &png, QSize size)
{
    m_original.reset();
    m_packedOriginal = png;
    m_packedOriginalSize = size;
}

QImage CaptureResult::lendPixels()
{
    if (m_packedOriginal || !m_original || m_original->cacheKey() != m_image.cacheKey())
        return {};
    QImage pixels = std::move(m_image);
    m_image = QImage();
    m_original.reset();
    if (!pixels.isDetached()) {
        returnPixels(pixels);
        return {};
    }
    return pixels;
}

void CaptureResult::returnPixels(const QImage &pixels)
{
    m_image = pixels;
    m_original = pixels;
}

void CaptureResult::replacePixels(qint64 key, const QImage &samePixels)
{
    if (m_image.cacheKey() == key)
        m_image = samePixels;
    if (m_original && m_original->cacheKey() == key)
        m_original = samePixels;
}

void CaptureResult::setHistoryID(const std::optional<QUuid> &historyID)
{
    assignIfChanged(m_historyID, historyID, this, &CaptureResult::historyIDChanged);
}

std::shared_ptr<CaptureResult> CaptureResult::create(const QImage &image, double scale, Kind kind)
{
    return create(image, scale, kind, Fields());
}

std::shared_ptr<CaptureResult> CaptureResult::create(const QImage &image, double scale, Kind kind,
                                                     const Fields &fields)
{
    auto *result = new CaptureResult(image, scale, kind, fields);
    // A producer on a worker thread (a grab, a decode) hands its result to views on the main thread.
    if (QCoreApplication *app = QCoreApplication::instance(); app && result->thread() != app->thread())
        result->moveToThread(app->thread());
    return std::shared_ptr<CaptureResult>(result, &CaptureResult::release);
}

void CaptureResult::release(CaptureResult *result)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        delete result;
        return;
    }
    // A QObject is deleted on its own thread; images and strings are freed there too.
    QMetaObject::invokeMethod(
        app, [result] { delete result; }, Qt::QueuedConnection);
}

void CaptureResult::setVideoURL(const QUrl &url)
{
    if (m_videoURL)
        m_videoURL = url;
}

} // namespace quillo
