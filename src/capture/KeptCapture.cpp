// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/KeptCapture.h"

#include "core/AsyncTask.h"
#include "core/Logging.h"
#include "imaging/ImageOps.h"
#include "platform/FreedMemory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>

namespace quillo {

namespace {

// Written with an exclusive create: a name already there is never overwritten.
Result<QString> writeBytes(const QByteArray &bytes, const QString &path)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    if (!opened || file.write(bytes) != bytes.size() || !file.flush()) {
        // Only a file this call created goes; a name that was taken is left alone. Removed by name: the
        // file's own remove() gives up when closing it cannot flush (a full disk).
        file.close();
        if (opened)
            QFile::remove(path);
        return Error::translated(Error::Kind::failed, "quillo::KeptCapture",
                                 "The capture could not be kept in %1.", path);
    }
    return path;
}

Result<QString> writePng(const QImage &image, double scale, const QString &path)
{
    const Result<QByteArray> bytes = ImageOps::encode(image, FileFormat::png, scale);
    if (!bytes)
        return bytes.error();
    return writeBytes(*bytes, path);
}

Result<QImage> readImage(const QString &path)
{
    return path.isEmpty() ? Result<QImage>(QImage()) : ImageOps::load(path);
}

// Nothing processed the capture: its original is the very same image, not a picture of its own.
bool originalIsImage(const CaptureResult &result)
{
    // A file of its own, never decoded to tell; a packed image took an original that was itself along.
    if (result.packedOriginal() || result.packedImage())
        return false;
    const std::optional<QImage> original = result.original();
    return original && original->cacheKey() == result.image().cacheKey();
}

// The user's saved PNG holds the capture's image exactly (a lossless file of those very pixels).
bool savedPngIsImage(const CaptureResult &result)
{
    const std::optional<QUrl> file = result.fileURL();
    return result.savedToExportLocation() && file && file->isLocalFile() &&
           QFileInfo(file->toLocalFile()).suffix().compare(QStringLiteral("png"), Qt::CaseInsensitive) == 0;
}

} // namespace

KeptCapture::KeptCapture(const std::shared_ptr<CaptureResult> &result, const Result<QString> &folder,
                         Extent extent)
    : m_withOriginal(extent == Extent::withOriginal), m_id(result->id()), m_live(result),
      m_scale(result->scale()), m_kind(result->kind()),
      m_savedToExportLocation(result->savedToExportLocation()), m_background(result->background())
{
    m_fields.appName = result->appName();
    m_fields.screenRect = result->screenRect();
    m_fields.windowTitle = result->windowTitle();
    m_fields.fileURL = result->fileURL();
    m_fields.historyID = result->historyID();
    m_fields.presented = result->presented();
    m_fields.createdAt = result->createdAt();
    // A recording's card shows a frame of its movie, and the movie is the file.
    if (result->isRecording() || !folder) {
        m_kept = result;
        return;
    }
    writeFiles(result, *folder);
}

KeptCapture::~KeptCapture()
{
    QMutexLocker lock(&m_owned->mutex);
    m_owned->dropped = true;
    for (const QString &path : std::as_const(m_owned->paths))
        QFile::remove(path);
}

void KeptCapture::writeFiles(const std::shared_ptr<CaptureResult> &result, const QString &folder)
{
    const QString base =
        QDir(folder).filePath(QStringLiteral("kept-%1").arg(m_id.toString(QUuid::WithoutBraces)));
    // A packed picture is written (or kept) from its PNG's bytes, never decoded here.
    const std::optional<QByteArray> packedImage = result->packedImage();
    const QImage image = packedImage ? QImage() : result->image();
    const bool sameOriginal = m_withOriginal && originalIsImage(*result);
    // A packed original is written from its file's bytes, never decoded here.
    const std::optional<QByteArray> packed = m_withOriginal ? result->packedOriginal() : std::nullopt;
    const std::optional<QImage> original =
        sameOriginal || !m_withOriginal || packed ? std::nullopt : result->original();
    const double scale = result->scale();
    // The saved PNG already holds the image (a composed one is as costly to encode again as it was to save):
    // only the original is written, and with no separate original nothing is.
    const QString saved = savedPngIsImage(*result) ? result->fileURL()->toLocalFile() : QString();
    if (!saved.isEmpty() && !original && !packed) {
        m_written =
            QtFuture::makeReadyFuture(Result<Files>(Files{saved, {}, false, sameOriginal, std::nullopt}));
        return;
    }
    // The copies of the images die with this job, and with them the capture's pixels unless another holder
    // keeps them.
    m_written = runOnWorker([image, packedImage, original, packed, sameOriginal, scale, base, saved,
                             owned = m_owned]() -> Result<Files> {
        Files files{saved.isEmpty() ? base + QStringLiteral(".png") : saved,
                    {},
                    saved.isEmpty(),
                    sameOriginal,
                    std::nullopt};
        Result<QString> written = !saved.isEmpty() ? Result<QString>(saved)
                                  : packedImage    ? writeBytes(*packedImage, files.image)
                                                   : writePng(image, scale, files.image);
        if (written && (original || packed)) {
            files.original = base + QStringLiteral("-original.png");
            written =
                packed ? writeBytes(*packed, files.original) : writePng(*original, scale, files.original);
        }
        if (!written) {
            // Losing the capture would be worse than holding its pixels (a full disk): they stay until it
            // goes. An image written before its original failed is ours and of no use alone.
            qCWarning(lcCapture).noquote()
                << QStringLiteral("Quillo: a capture is kept in memory: ") + written.error().detail;
            if (!files.original.isEmpty() && files.own)
                QFile::remove(files.image);
            const std::optional<QImage> kept = packed ? CaptureResult::unpacked(*packed) : original;
            const QImage pixels =
                packedImage ? CaptureResult::unpacked(*packedImage).value_or(QImage()) : image;
            return Files{{}, {}, false, false, Pixels{pixels, sameOriginal ? std::optional(pixels) : kept}};
        }
        QMutexLocker lock(&owned->mutex);
        for (const QString &path : {files.own ? files.image : QString(), files.original}) {
            if (path.isEmpty())
                continue;
            if (owned->dropped)
                QFile::remove(path);
            else
                owned->paths << path;
        }
        return files;
    });
}

QFuture<Result<std::shared_ptr<CaptureResult>>> KeptCapture::restore(QObject *context) const
{
    using Answer = Result<std::shared_ptr<CaptureResult>>;
    if (std::shared_ptr<CaptureResult> live = m_live.lock()) {
        if (!live->packedImage())
            return QtFuture::makeReadyFuture(Answer(std::move(live)));
        // A picture kept as its saved PNG comes back as pixels, decoded on a worker.
        auto promise = std::make_shared<QPromise<Answer>>();
        promise->start();
        whenFinished(CaptureResult::whole(live, context), context, [promise, live](const QFuture<void> &) {
            promise->addResult(Answer(live));
            promise->finish();
        });
        return promise->future();
    }
    if (m_kept)
        return QtFuture::makeReadyFuture(Answer(m_kept));
    // Read back on a worker even when the files are long written: decoding never runs on the main thread.
    auto promise = std::make_shared<QPromise<Answer>>();
    promise->start();
    const auto answer = [promise](const Answer &result) {
        promise->addResult(result);
        promise->finish();
    };
    whenFinished(m_written, context, [this, context, answer](const QFuture<Result<Files>> &written) {
        const Result<Files> files = answerOr(written, Result<Files>(Error::cancelled()));
        if (!files)
            return answer(files.error());
        if (files->inMemory)
            return answer(rebuild(*files->inMemory));
        const QFuture<Result<Pixels>> decoded = runOnWorker([files = *files] { return readBack(files); });
        whenFinished(decoded, context, [this, answer](const QFuture<Result<Pixels>> &done) {
            const Result<Pixels> pixels = answerOr(done, Result<Pixels>(Error::cancelled()));
            if (!pixels)
                return answer(pixels.error());
            FreedMemory::returnToSystem();
            answer(rebuild(*pixels));
        });
    });
    return promise->future();
}

Result<KeptCapture::Pixels> KeptCapture::readBack(const Files &files)
{
    const Result<QImage> image = readImage(files.image);
    if (!image)
        return image.error();
    const Result<QImage> original = readImage(files.original);
    if (!original)
        return original.error();
    Pixels pixels{*image, std::nullopt};
    if (files.originalIsImage)
        pixels.original = *image;
    else if (!original->isNull())
        pixels.original = *original;
    return pixels;
}

std::shared_ptr<CaptureResult> KeptCapture::rebuild(const Pixels &pixels) const
{
    CaptureResult::Fields fields = m_fields;
    fields.original = pixels.original;
    // A temporary file of the pipeline's may be gone by now; the capture then has none until it needs one.
    if (fields.fileURL && fields.fileURL->isLocalFile() && !QFileInfo::exists(fields.fileURL->toLocalFile()))
        fields.fileURL.reset();
    std::shared_ptr<CaptureResult> result = CaptureResult::create(pixels.image, m_scale, m_kind, fields);
    result->setSavedToExportLocation(m_savedToExportLocation && fields.fileURL.has_value());
    result->setBackground(m_background);
    return result;
}

} // namespace quillo
