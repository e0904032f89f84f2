// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/Redaction.h"
#include "video/RegionTracker.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>

namespace quillo {

class TextPreferences;
class VideoAnnotationDocument;

// Looks for secrets and faces across a movie: samples its exact frames at a fixed interval, runs the region
// detection of automatic redaction on several samples at once, follows each region from sample to sample in
// sample order and answers where and when each must be covered. Frames that cannot be read are skipped.
class VideoRedactor
{
public:
    VideoRedactor() = delete;

    using Hit = RegionTracker::Track;
    // Runs on worker threads, several at once.
    using Detector = std::function<QList<SecretDetector::Match>(const QImage &)>;

    // 0, i, 2i, ... below duration, and the end (duration - 0.05) when the last sample lies more than half
    // an interval before it. Empty for a duration or an interval of 0 or less.
    static QList<double> sampleTimes(double duration, double interval);

    // The hits sorted by start. The document's redactProgress goes from 1/n to 1 as the samples are taken
    // in (on the main thread); untouched when there is nothing to sample. The future ends cancelled when
    // the document is gone first.
    static QFuture<QList<Hit>> scan(const QString &movie, VideoAnnotationDocument &document, double duration,
                                    double interval, Detector detector);
    // With the detection the settings ask for (categories, faces), read now.
    static QFuture<QList<Hit>> scan(const QString &movie, VideoAnnotationDocument &document, double duration,
                                    double interval, const TextPreferences &preferences);
};

} // namespace quillo
