// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/VideoRedactor.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QRectF>

#include <optional>

namespace quillo {

// One running scan. A reader thread decodes the sampled frames in order and hands each to the thread pool
// for detection, with at most a few frames in flight; the answers arrive here (main thread) in any order
// and are taken into the tracker in sample order, so the hits are those of a scan one frame at a time.
// A child of the document: gone with it, and its workers stop at their next frame.
class VideoScanRun : public QObject
{
    Q_OBJECT

public:
    // Regions of one sample, or none when its frame could not be read.
    using Sample = std::optional<QList<QRectF>>;

    VideoScanRun(const QString &movie, VideoAnnotationDocument &document, double duration, double interval,
                 VideoRedactor::Detector detector, const QList<double> &times);
    ~VideoScanRun() override;

    QFuture<QList<VideoRedactor::Hit>> start();

private:
    void takeReady();

    VideoAnnotationDocument &m_document;
    QString m_movie;
    double m_duration;
    VideoRedactor::Detector m_detector;
    QList<double> m_times;
    RegionTracker m_tracker;
    std::shared_ptr<QPromise<Sample>> m_samples;
    QFutureWatcher<Sample> m_watcher;
    QPromise<QList<VideoRedactor::Hit>> m_answer;
    qsizetype m_next = 0;
};

} // namespace quillo
