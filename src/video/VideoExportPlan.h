// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/MovieSettings.h"
#include "video/VideoAnnotation.h"
#include "video/VideoEffects.h"

#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>

#include <utility>

namespace quillo {

class EditorDocument;

// The decisions of an annotated export that need no movie: rate, name, container, which overlays and patches
// it has and when they show. Pure functions; the overlays are drawn on the main thread (they read the stage).
class VideoExportPlan
{
public:
    VideoExportPlan() = delete;

    // Frames a second of the output: the declared rate rounded (half away from zero) into 15 ... 60, or 30
    // for a movie that declares none.
    static int frameRate(double nominal);
    // "clip.mp4" -> "clip annotated.mp4"; a .mov source (any case) stays QuickTime, anything else is MP4.
    static QString outputFileName(const QString &sourcePath);
    static MovieSettings::Container container(const QString &sourcePath);
    // Output frames of a range: every 1/rate seconds from 0 while before duration, at least one.
    static int frameCount(double duration, int rate);

    // Times (seconds from the range's start, inside 0 ... duration) between which the set of shown
    // spotlights stays the same, each pair with the spotlights shown in it; intervals with none are left out.
    struct SpotlightInterval
    {
        double start = 0;
        double end = 0;
        QList<VideoAnnotation> spotlights;
    };
    static QList<SpotlightInterval> spotlightIntervals(const QList<VideoAnnotation> &annotations,
                                                       double rangeStart, double rangeDuration);
    // The stage points an overlay covers: the whole stage for a spotlight; otherwise the shape's bounds grown
    // by 12 points and clipped to the stage.
    static QRectF overlayRect(const Annotation &shape, const EditorDocument &stage);
    static constexpr double overlayMargin = 12;

    // One patch per pixelate or blur annotation, in list order, its times from the range's start.
    static QList<VideoEffects::Effect> effects(const QList<VideoAnnotation> &annotations, double rangeStart);
    // The rasterised overlays: spotlight intervals first, then each other annotation shown in the range.
    // render: the output's pixel size. Main thread.
    static QList<VideoEffects::Overlay> overlays(const QList<VideoAnnotation> &annotations,
                                                 const EditorDocument &stage, const QSize &render,
                                                 double rangeStart, double rangeDuration);
};

} // namespace quillo
