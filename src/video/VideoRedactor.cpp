// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/VideoRedactor.h"

#include "video/VideoScanRun.h"

#include <cmath>

namespace quillo {

QList<double> VideoRedactor::sampleTimes(double duration, double interval)
{
    // An interval of 0 or less would never advance.
    if (!(interval > 0) || !(duration > 0) || !std::isfinite(duration))
        return {};
    QList<double> times;
    for (qint64 n = 0;; ++n) {
        const double time = double(n) * interval;
        if (!(time < duration))
            break;
        times.append(time);
    }
    if (!times.isEmpty() && interval * 0.5 < duration - times.last())
        times.append(std::max(duration - 0.05, 0.0));
    return times;
}

QFuture<QList<VideoRedactor::Hit>> VideoRedactor::scan(const QString &movie,
                                                       VideoAnnotationDocument &document, double duration,
                                                       double interval, Detector detector)
{
    const QList<double> times = sampleTimes(duration, interval);
    if (times.isEmpty())
        return QtFuture::makeReadyFuture(QList<Hit>());
    auto *run = new VideoScanRun(movie, document, duration, interval, std::move(detector), times);
    return run->start();
}

QFuture<QList<VideoRedactor::Hit>> VideoRedactor::scan(const QString &movie,
                                                       VideoAnnotationDocument &document, double duration,
                                                       double interval, const TextPreferences &preferences)
{
    const Redaction::Settings settings = Redaction::Settings::of(preferences);
    return scan(movie, document, duration, interval,
                [settings](const QImage &image) { return Redaction::regionsIn(image, settings); });
}

} // namespace quillo
