// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"
#include "media/MovieSettings.h"
#include "video/ExportProgress.h"
#include "video/VideoEffects.h"

#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>

namespace quillo {

// The worker half of an annotated export: decodes the range frame by frame, lays the patches and overlays
// over the frames where they show (other frames go to the encoder as decoded), encodes the result with
// x264 or x265 at constant quality and copies the audio tracks for the range, into a fragmented movie under
// a free name it reserves. Plain values only; blocks.
class AnnotatedMovieRender
{
public:
    AnnotatedMovieRender() = delete;

    struct Job
    {
        QString source;
        QString folder;     // where the output is reserved
        QString outputName; // "clip annotated.mp4"
        MovieSettings::Container container = MovieSettings::Container::mp4;
        MovieSettings::Codec codec = MovieSettings::Codec::h264;
        double rangeStart = 0;
        double rangeDuration = 0;
        int rate = 30;
        QSize render; // output pixels: the source's picture as shown
        QSizeF stage; // the picture in stage points
        QList<VideoEffects::Effect> effects;
        QList<VideoEffects::Overlay> overlays;
        std::shared_ptr<ExportProgress> progress; // null: not followed, not cancellable
    };

    static constexpr int crf = 18;

    // The output's path; on a failure or a cancel (Error::cancelled) nothing is left behind. The overlays'
    // pictures are let go once prepared: hand the job over (moved) for that to free their bytes.
    static Result<QString> render(Job job);
};

} // namespace quillo
