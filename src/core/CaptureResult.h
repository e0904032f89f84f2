// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/BackgroundPresetData.h"
#include "core/EnumLabels.h"

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>
#include <span>

namespace quillo {

// One capture, shared by every holder (Quick Access, the editor, pins, history): a change by one is
// announced to all, each changing field by its own signal, and only on a real change.
// Lives on the main thread: one made on another thread is moved there by create(); read, change and
// connect to it there (a receiver on another thread gets queued signals). When the last reference is
// dropped on another thread, the deletion is forwarded to the main thread.
class CaptureResult : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(double scale READ scale WRITE setScale NOTIFY scaleChanged)
    Q_PROPERTY(std::optional<QUrl> fileURL READ fileURL WRITE setFileURL NOTIFY fileURLChanged)
    Q_PROPERTY(bool savedToExportLocation READ savedToExportLocation WRITE setSavedToExportLocation NOTIFY
                   savedToExportLocationChanged)
    Q_PROPERTY(std::optional<quillo::BackgroundPresetData> background READ background WRITE setBackground
                   NOTIFY backgroundChanged)
    Q_PROPERTY(std::optional<QImage> original READ original WRITE setOriginal NOTIFY originalChanged)
    Q_PROPERTY(std::optional<QUuid> historyID READ historyID WRITE setHistoryID NOTIFY historyIDChanged)

public:
    enum class Kind { area, window, fullscreen };
    // Stored by label: "area" "window" "fullscreen" (also through enumLabel / enumFromLabel).
    static QString label(Kind kind);
    static std::optional<Kind> kindFromLabel(QStringView label); // exact, case-sensitive

    // Whatever the producer knows besides image, scale and kind.
    struct Fields
    {
        std::optional<QString> appName;
        std::optional<QRectF> screenRect;
        std::optional<QString> windowTitle;
        std::optional<QUrl> fileURL;
        std::optional<QImage> original;
        std::optional<QUuid> historyID;
        std::optional<QUrl> videoURL;
        std::optional<double> duration;
        bool presented = false;
        std::optional<QDateTime> createdAt; // history reopen keeps the item's time; otherwise now
    };

    static std::shared_ptr<CaptureResult> create(const QImage &image, double scale, Kind kind);
    static std::shared_ptr<CaptureResult> create(const QImage &image, double scale, Kind kind,
                                                 const Fields &fields);

    QUuid id() const { return m_id; }
    Kind kind() const { return m_kind; }
    QDateTime createdAt() const { return m_createdAt; }

    // A recording is a result with a video file, whatever its kind.
    bool isRecording() const { return m_videoURL.has_value(); }

    // Images count as changed when their pixels differ; the same image again is no change. A packed image
    // is decoded again for each call (tens of milliseconds per screenful): a reader on the interface thread
    // asks imageSize, or brings the pixels back with whole() first.
    QImage image() const;
    void setImage(const QImage &image);
    // The image's size, read without decoding it.
    QSize imageSize() const { return m_packedImage ? m_packedImageSize : m_image.size(); }
    // The saved file's bytes when they are a PNG of exactly the image (written from its pixels): the image
    // may then give its pixels back and still come back whole. A later setImage forgets them.
    void setSavedPng(const QByteArray &png, qint64 imageKey);
    // Puts the saved PNG in place of the image's pixels, announcing nothing: for a reader nothing changed,
    // but the pixels leave memory. False, and nothing changed, when no saved PNG is of the image as it is.
    bool packImage();
    std::optional<QByteArray> packedImage() const { return m_packedImage; }
    // The saved PNG's bytes while the image is not packed and they are of it; packImage would then succeed.
    std::optional<QByteArray> savedPng() const;
    // Puts a packed image's pixels (decoded off the interface thread) back in its place, announcing nothing.
    void unpackImage(const QImage &pixels);
    // The pixels of a packed image's PNG in the format the image had; none when they cannot be read. Any
    // thread.
    static std::optional<QImage> unpackedImage(const QByteArray &png, QImage::Format format);
    // The capture with its image's pixels in place: at once when they are, else decoded on a worker and put
    // back on the main thread. Finishes on context's thread (cancelled when context goes first).
    static QFuture<void> whole(const std::shared_ptr<CaptureResult> &result, QObject *context);
    double scale() const { return m_scale; }
    void setScale(double scale);
    std::optional<QString> appName() const { return m_appName; }
    std::optional<QRectF> screenRect() const { return m_screenRect; }
    std::optional<QUrl> fileURL() const { return m_fileURL; }
    void setFileURL(const std::optional<QUrl> &url);
    bool savedToExportLocation() const { return m_savedToExportLocation; }
    void setSavedToExportLocation(bool saved);
    std::optional<BackgroundPresetData> background() const { return m_background; }
    void setBackground(const std::optional<BackgroundPresetData> &background);
    // The original's pixels; an original kept packed is decoded again for each call (tens of milliseconds
    // per screenful), so a reader that can take the file's bytes asks packedOriginal first.
    std::optional<QImage> original() const;
    void setOriginal(const std::optional<QImage> &original);
    // The original as its PNG file's bytes, written at the capture's scale, when it is kept that way: a tall
    // capture's original would otherwise sit whole in memory beside its composed picture.
    std::optional<QByteArray> packedOriginal() const { return m_packedOriginal; }
    // The original's size, read without decoding it.
    std::optional<QSize> originalSize() const;
    // Puts png, the original's PNG file, in place of its pixels, announcing nothing: for a reader nothing
    // changed, but the pixels leave memory.
    void packOriginal(const QByteArray &png, QSize size);
    // Puts the packed original's pixels (decoded off the interface thread by whoever needs them whole, such
    // as an editor) back in its place, announcing nothing.
    void unpackOriginal(const QImage &pixels);
    // The pixels of a packed original's PNG; none when they cannot be read. Any thread.
    static std::optional<QImage> unpacked(const QByteArray &png);
    // Hands over the image while it is also the original and no one else holds its pixels, so that the
    // caller may give them back to the system as it packs them; the result then holds none until setImage
    // and packOriginal (or returnPixels) put pictures back. A null image, and nothing changed, otherwise.
    QImage lendPixels();
    // Gives lent pixels back untouched, as the image and the original.
    void returnPixels(const QImage &pixels);
    // Puts samePixels, a copy of the picture whose cacheKey is key, in its place as the image and the
    // original, announcing nothing: for a reader nothing changed, but the pixels move out of memory
    // another part lent for them (a screen grab's shared segment).
    void replacePixels(qint64 key, const QImage &samePixels);
    std::optional<QString> windowTitle() const { return m_windowTitle; }
    std::optional<QUuid> historyID() const { return m_historyID; }
    void setHistoryID(const std::optional<QUuid> &historyID);
    std::optional<QUrl> videoURL() const { return m_videoURL; }
    // A recording's file moved (saved into the export folder); a result without one stays a screenshot.
    void setVideoURL(const QUrl &url);
    std::optional<double> duration() const { return m_duration; }
    bool presented() const { return m_presented; }

signals:
    void imageChanged();
    void scaleChanged();
    void fileURLChanged();
    void savedToExportLocationChanged();
    void backgroundChanged();
    void originalChanged();
    void historyIDChanged();

private:
    CaptureResult(const QImage &image, double scale, Kind kind, const Fields &fields);
    static void release(CaptureResult *result);

    const QUuid m_id;
    QImage m_image;
    double m_scale;
    const Kind m_kind;
    const QDateTime m_createdAt;
    std::optional<QString> m_appName;
    std::optional<QRectF> m_screenRect;
    std::optional<QUrl> m_fileURL;
    bool m_savedToExportLocation = false;
    std::optional<BackgroundPresetData> m_background;
    std::optional<QImage> m_original;
    std::optional<QByteArray> m_packedOriginal;
    QSize m_packedOriginalSize;
    // The saved PNG and the cacheKey of the image it was written from.
    std::optional<QByteArray> m_savedPng;
    qint64 m_savedPngKey = 0;
    std::optional<QByteArray> m_packedImage;
    QSize m_packedImageSize;
    QImage::Format m_packedImageFormat = QImage::Format_Invalid;
    qreal m_packedImageRatio = 1;
    std::optional<QString> m_windowTitle;
    std::optional<QUuid> m_historyID;
    std::optional<QUrl> m_videoURL;
    std::optional<double> m_duration;
    bool m_presented = false;
};

std::span<const LabelEntry<CaptureResult::Kind>> labelTable(CaptureResult::Kind);

} // namespace quillo
