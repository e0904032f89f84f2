// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/RecordingDelivery.h"

#include "capture/ExportFileNaming.h"
#include "capture/FilingDestination.h"
#include "capture/MovieFiling.h"
#include "core/ApplicationShell.h"
#include "core/CapturePreferences.h"
#include "core/CaptureResult.h"
#include "core/HistoryService.h"
#include "core/Logging.h"
#include "core/QuickAccessService.h"
#include "core/RecordingPreferences.h"
#include "core/UploadService.h"
#include "media/GifEncoder.h"
#include "media/MovieFrameReader.h"
#include "recording/RecordingNotices.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPromise>
#include <QtConcurrent>

namespace quillo {

RecordingDelivery::RecordingDelivery(Needs needs, QObject *parent)
    : QObject(parent), m_needs(std::move(needs))
{
}

QImage RecordingDelivery::thumbnail(const QString &movie)
{
    auto reader = MovieFrameReader::open(movie);
    if (reader) {
        auto frame = (*reader)->frame(thumbnailSeconds, MovieFrameReader::Match::exact);
        if (frame && !frame->image.isNull())
            return frame->image;
    }
    QImage blank(32, 20, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    return blank;
}

QFuture<void> RecordingDelivery::deliver(const QString &movie, bool isGIF, std::optional<QRectF> screenRect,
                                         double duration, std::optional<QDateTime> startedAt)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> done = promise->future();
    QtConcurrent::run(&RecordingDelivery::thumbnail, movie)
        .then(this, [this, promise, movie, isGIF, screenRect, duration, startedAt](const QImage &thumb) {
            const auto finish = [promise](QFuture<void> steps) {
                steps.then([promise] { promise->finish(); });
            };
            if (!isGIF) {
                finish(runSteps(movie, thumb, false, screenRect, duration, startedAt));
                return;
            }
            m_needs.notices.show(tr("Encoding GIF…"), std::nullopt, QStringLiteral("photo.stack"),
                                 RecordingNotices::workSeconds);
            GifEncoder::Request request;
            request.movie = movie;
            request.fps = int(m_needs.prefs.gifFPS());
            request.maxWidth = int(m_needs.prefs.gifMaxWidth());
            request.folder = QFileInfo(movie).absolutePath();
            GifEncoder::encodeAsync(request).then(this, [this, promise, finish, movie, thumb, screenRect,
                                                         duration, startedAt](const Result<QString> &gif) {
                if (!gif) {
                    qCWarning(lcRecording).noquote() << "Quillo: GIF encoding failed:" << gif.error().detail;
                    // The movie is not lost in the private folder: it goes where the user looks.
                    const QString folder =
                        filingDestination(*CaptureResult::create(thumb, 2, CaptureResult::Kind::area),
                                          FilingSettings::from(m_needs.capturePrefs));
                    const Result<QString> saved =
                        MovieFiling::place(movie, folder,
                                           makeFileName(m_needs.capturePrefs, QDateTime::currentDateTime(),
                                                        m_needs.frontApp(), false, QFileInfo(movie).suffix()),
                                           MovieFiling::Mode::move);
                    m_needs.notices.show(
                        tr("GIF encoding failed"),
                        saved ? std::optional(tr("The movie is in %1.").arg(folder)) : std::nullopt,
                        QStringLiteral("exclamationmark.triangle"), RecordingNotices::noticeSeconds);
                    promise->finish();
                    return;
                }
                // The GIF was made private while it was written; delivered, it is shared as a movie is.
                QFile::setPermissions(*gif, QFile::permissions(movie));
                QFile::remove(movie);
                m_needs.notices.dismiss();
                finish(runSteps(*gif, thumb, true, screenRect, duration, startedAt));
            });
        });
    return done;
}

QFuture<void> RecordingDelivery::deliverRecovered(const LeftoverRecovery::Recovered &recovered)
{
    m_needs.notices.show(tr("Recovered a recording"), std::nullopt, QStringLiteral("video.fill"),
                         RecordingNotices::noticeSeconds);
    const QDateTime lastWritten = QFileInfo(recovered.movie).lastModified();
    std::optional<QDateTime> startedAt;
    if (recovered.startedAt.isValid())
        startedAt = recovered.startedAt;
    else if (lastWritten.isValid())
        startedAt = lastWritten.addMSecs(-qint64(recovered.duration * 1000));
    return deliver(recovered.movie, false, std::nullopt, recovered.duration, startedAt);
}

QFuture<void> RecordingDelivery::runSteps(const QString &file, const QImage &thumb, bool isGIF,
                                          std::optional<QRectF> screenRect, double duration,
                                          std::optional<QDateTime> startedAt)
{
    CaptureResult::Fields fields;
    fields.createdAt = startedAt;
    fields.appName = m_needs.frontApp ? m_needs.frontApp() : std::nullopt;
    fields.screenRect = screenRect;
    fields.original = thumb;
    fields.videoURL = QUrl::fromLocalFile(file);
    fields.duration = duration;
    const std::shared_ptr<CaptureResult> result =
        CaptureResult::create(thumb, 2, CaptureResult::Kind::area, fields);
    const RecordingPreferences &prefs = m_needs.prefs;
    if (prefs.recAfterSave())
        saveRecording(result);
    result->setHistoryID(m_needs.history.addRecording(*result->videoURL(), thumb, isGIF, duration));
    if (prefs.recAfterCopy())
        copyRecording(result);
    QFuture<bool> upload =
        prefs.recAfterUpload() ? m_needs.uploads.uploadCapture(result) : QtFuture::makeReadyFuture(false);
    return upload.then(this, [this, result](bool) {
        if (m_needs.prefs.recAfterQA())
            m_needs.quickAccess().show(result);
        if (m_needs.prefs.recAfterEditor() && result->videoURL())
            m_needs.shell.openVideoEditor(result->videoURL()->toLocalFile());
        if (result->videoURL())
            m_needs.shell.setLastCaptureFile(*result->videoURL());
        emit delivered(result);
    });
}

void RecordingDelivery::saveRecording(const std::shared_ptr<CaptureResult> &result)
{
    if (!result || !result->videoURL())
        return;
    const QUrl from = *result->videoURL();
    const QString folder = filingDestination(*result, FilingSettings::from(m_needs.capturePrefs));
    const QString name = makeFileName(m_needs.capturePrefs, result->createdAt(), result->appName(), false,
                                      QFileInfo(from.toLocalFile()).suffix());
    const Result<QString> target =
        MovieFiling::place(from.toLocalFile(), folder, name, MovieFiling::Mode::move);
    if (!target) {
        saveFailed(folder);
        return;
    }
    const QUrl to = QUrl::fromLocalFile(*target);
    result->setVideoURL(to);
    result->setFileURL(to);
    result->setSavedToExportLocation(true);
    if (const auto id = result->historyID())
        m_needs.history.setFileURL(*id, to);
    m_needs.shell.setLastCaptureFile(to);
    rewriteClipboard(from, to);
}

void RecordingDelivery::saveAtQuit(const QString &movie)
{
    CaptureResult::Fields fields;
    fields.videoURL = QUrl::fromLocalFile(movie);
    saveRecording(CaptureResult::create(QImage(), 2, CaptureResult::Kind::area, fields));
}

void RecordingDelivery::saveFailed(const QString &folder)
{
    m_needs.notices.show(tr("Couldn't save the recording"), tr("Quillo could not write to %1.").arg(folder),
                         QStringLiteral("exclamationmark.triangle"), RecordingNotices::noticeSeconds);
}

void RecordingDelivery::copyRecording(const std::shared_ptr<CaptureResult> &result)
{
    if (!result || !result->videoURL())
        return;
    auto *data = new QMimeData;
    data->setUrls({*result->videoURL()});
    QGuiApplication::clipboard()->setMimeData(data);
}

void RecordingDelivery::rewriteClipboard(const QUrl &from, const QUrl &to)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *current = clipboard->mimeData();
    if (!current || !current->hasUrls())
        return;
    QList<QUrl> urls = current->urls();
    const auto same = [](const QUrl &a, const QUrl &b) {
        return QDir::cleanPath(a.toLocalFile()) == QDir::cleanPath(b.toLocalFile());
    };
    if (urls.isEmpty() ||
        !std::all_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); }))
        return;
    if (std::none_of(urls.begin(), urls.end(), [&](const QUrl &url) { return same(url, from); }))
        return;
    for (QUrl &url : urls) {
        if (same(url, from))
            url = to;
    }
    auto *data = new QMimeData;
    data->setUrls(urls);
    clipboard->setMimeData(data);
}

} // namespace quillo
