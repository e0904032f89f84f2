// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/VideoAnnotationExporter.h"

#include "core/AsyncTask.h"
#include "media/MovieFrameReader.h"
#include "video/AnnotatedMovieRender.h"
#include "video/VideoAnnotationDocument.h"
#include "video/VideoAnnotationDrawing.h"
#include "video/VideoExportPlan.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPromise>

namespace quillo {

namespace {

struct Probe
{
    QSize frameSize; // as shown
    double frameRate = 0;
    QString codec;
    double duration = 0;
};

Result<Probe> probe(const QString &source)
{
    auto reader = MovieFrameReader::open(source);
    if (!reader) {
        // A file that is there but has no picture track the reader can show.
        const Error::Kind kind = reader.error().kind;
        if (kind == Error::Kind::unreadable || (kind == Error::Kind::notFound && QFileInfo::exists(source)))
            return VideoAnnotationExporter::noVideo();
        return reader.error();
    }
    return Probe{(*reader)->frameSize(), (*reader)->frameRate(), (*reader)->codecName(),
                 (*reader)->duration()};
}

using Promise = std::shared_ptr<QPromise<Result<QString>>>;

void answer(const Promise &promise, const Result<QString> &result)
{
    promise->addResult(result);
    promise->finish();
}

// Main thread, once the movie's size is known: draws the overlays and hands the rest to a worker.
void startRender(const Promise &promise, const Probe &movie, const QString &source,
                 const std::optional<VideoAnnotationExporter::TimeRange> &range,
                 const QList<VideoAnnotation> &annotations, const VideoAnnotationDocument &document,
                 const QString &folder, const std::shared_ptr<ExportProgress> &progress)
{
    if (progress && progress->cancelled)
        return answer(promise, Error::cancelled());
    const EditorDocument *stage = document.stage();
    if (!stage)
        return answer(promise, VideoAnnotationExporter::noVideo());
    if (movie.frameSize.width() < 2 || movie.frameSize.height() < 2)
        return answer(promise, VideoAnnotationExporter::noSession());
    AnnotatedMovieRender::Job job;
    job.source = source;
    job.folder = folder;
    job.outputName = VideoExportPlan::outputFileName(source);
    job.container = VideoExportPlan::container(source);
    job.codec =
        movie.codec == QLatin1String("hevc") ? MovieSettings::Codec::hevc : MovieSettings::Codec::h264;
    job.rangeStart = range ? range->start : 0;
    job.rangeDuration = range && range->duration > 0 ? range->duration : movie.duration - job.rangeStart;
    if (!(job.rangeDuration > 0))
        return answer(promise, VideoAnnotationExporter::noVideo());
    job.rate = VideoExportPlan::frameRate(movie.frameRate);
    job.render = movie.frameSize;
    job.stage = VideoAnnotationDrawing::stageRect(*stage).size();
    job.effects = VideoExportPlan::effects(annotations, job.rangeStart);
    job.overlays =
        VideoExportPlan::overlays(annotations, *stage, job.render, job.rangeStart, job.rangeDuration);
    job.progress = progress;
    const auto rendered = runOnWorker(
        [job = std::move(job)]() mutable { return AnnotatedMovieRender::render(std::move(job)); });
    whenFinished(rendered, QCoreApplication::instance(), [promise](const QFuture<Result<QString>> &done) {
        answer(promise, answerOr(done, Result<QString>(Error::cancelled())));
    });
}

} // namespace

Error VideoAnnotationExporter::noVideo()
{
    return Error::translated(
        Error::Kind::unreadable, "quillo::VideoAnnotationExporter",
        QT_TRANSLATE_NOOP("quillo::VideoAnnotationExporter", "The movie has no video track."));
}

Error VideoAnnotationExporter::noSession()
{
    return Error::translated(
        Error::Kind::unavailable, "quillo::VideoAnnotationExporter",
        QT_TRANSLATE_NOOP("quillo::VideoAnnotationExporter", "Couldn't start the export."));
}

QFuture<Result<QString>> VideoAnnotationExporter::exportMovie(const QString &source,
                                                              const std::optional<TimeRange> &range,
                                                              VideoAnnotationDocument &document,
                                                              const QString &folder,
                                                              std::shared_ptr<ExportProgress> progress)
{
    if (!document.stage())
        return QtFuture::makeReadyFuture(Result<QString>(noVideo()));
    auto promise = std::make_shared<QPromise<Result<QString>>>();
    QFuture<Result<QString>> future = promise->future();
    promise->start();
    const QList<VideoAnnotation> annotations = document.annotations();
    // A document gone before the movie is probed drops the continuation, and with it the promise, which
    // then ends the future cancelled.
    whenFinished(runOnWorker([source] { return probe(source); }), &document,
                 [promise, source, range, annotations, &document, folder,
                  progress](const QFuture<Result<Probe>> &done) {
                     const Result<Probe> movie = answerOr(done, Result<Probe>(Error::cancelled()));
                     if (!movie)
                         return answer(promise, movie.error());
                     startRender(promise, *movie, source, range, annotations, document, folder, progress);
                 });
    return future;
}

} // namespace quillo
