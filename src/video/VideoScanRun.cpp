// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/VideoScanRun.h"

#include "core/AsyncTask.h"
#include "media/MovieFrameReader.h"
#include "video/VideoAnnotationDocument.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>

namespace quillo {

namespace {

using Sample = VideoScanRun::Sample;
using Samples = std::shared_ptr<QPromise<Sample>>;

Sample regionsOf(const QList<SecretDetector::Match> &matches)
{
    QList<QRectF> boxes;
    for (const SecretDetector::Match &match : matches)
        boxes.append(match.box);
    return boxes;
}

// Reads each sample's frame and starts its detection; blocks while the pool is busy with earlier ones, so
// decoded frames never pile up.
void readAndDetect(const QString &movie, const QList<double> &times, const VideoRedactor::Detector &detector,
                   const Samples &samples)
{
    const int inFlight = std::max(1, QThread::idealThreadCount());
    auto permits = std::make_shared<QSemaphore>(inFlight);
    auto reader = MovieFrameReader::open(movie);
    for (qsizetype j = 0; j < times.size(); ++j) {
        if (samples->isCanceled())
            break;
        auto frame = reader ? (*reader)->frame(times[j], MovieFrameReader::Match::exact)
                            : Result<MovieFrameReader::Frame>(reader.error());
        if (!frame) {
            samples->addResult(Sample(), int(j));
            continue;
        }
        permits->acquire();
        QThreadPool::globalInstance()->start([samples, permits, detector, image = frame->image, j] {
            auto detect = [&] { return detector(image); };
            const Result<QList<SecretDetector::Match>> found = guardedCall(detect);
            samples->addResult(found ? regionsOf(*found) : Sample(), int(j));
            permits->release();
        });
    }
    // Every detection has answered once all permits are back.
    permits->acquire(inFlight);
    samples->finish();
}

} // namespace

VideoScanRun::VideoScanRun(const QString &movie, VideoAnnotationDocument &document, double duration,
                           double interval, VideoRedactor::Detector detector, const QList<double> &times)
    : QObject(&document), m_document(document), m_movie(movie), m_duration(duration),
      m_detector(std::move(detector)), m_times(times), m_tracker(interval),
      m_samples(std::make_shared<QPromise<Sample>>())
{
    connect(&m_watcher, &QFutureWatcherBase::resultsReadyAt, this, &VideoScanRun::takeReady);
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &VideoScanRun::takeReady);
}

VideoScanRun::~VideoScanRun()
{
    m_samples->future().cancel();
}

QFuture<QList<VideoRedactor::Hit>> VideoScanRun::start()
{
    QFuture<QList<VideoRedactor::Hit>> answer = m_answer.future();
    m_answer.start();
    m_samples->start();
    m_watcher.setFuture(m_samples->future());
    QThread *thread = QThread::create(readAndDetect, m_movie, m_times, m_detector, m_samples);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return answer;
}

void VideoScanRun::takeReady()
{
    const QFuture<Sample> future = m_watcher.future();
    while (m_next < m_times.size() && future.isResultReadyAt(int(m_next))) {
        const Sample sample = future.resultAt(int(m_next));
        if (sample)
            m_tracker.addSample(m_times[m_next], *sample);
        ++m_next;
        m_document.setRedactProgress(double(m_next) / double(m_times.size()));
    }
    if (m_next < m_times.size())
        return;
    m_watcher.disconnect(this);
    m_answer.addResult(m_tracker.hits(m_duration));
    m_answer.finish();
    deleteLater();
}

} // namespace quillo
