// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"
#include "video/ExportProgress.h"

#include <QFuture>
#include <QString>

#include <memory>
#include <optional>

namespace quillo {

class VideoAnnotationDocument;

// Renders a movie with its timed annotations burned in: the chosen range of the source, upright, at the
// source's rate (15 ... 60 frames a second), its audio tracks copied, into a new file under a free name in
// folder (the media folder in the application). Annotations are drawn once, on the main thread, when the
// movie's size is known; decoding, patches and encoding run on a worker.
class VideoAnnotationExporter
{
public:
    VideoAnnotationExporter() = delete;

    struct TimeRange
    {
        double start = 0;    // seconds
        double duration = 0; // seconds
    };

    // "The movie has no video track.": no picture in the file, or a document never configured.
    static Error noVideo();
    // "Couldn't start the export.": the movie's picture cannot be encoded.
    static Error noSession();

    // The new movie's path, or why there is none. range: none for the whole movie. The annotations are the
    // document's at the call; the future ends cancelled when the document is gone before they are drawn.
    // progress: followed frame by frame; its cancel ends the export with Error::cancelled, leaving no file.
    static QFuture<Result<QString>> exportMovie(const QString &source, const std::optional<TimeRange> &range,
                                                VideoAnnotationDocument &document, const QString &folder,
                                                std::shared_ptr<ExportProgress> progress = {});
};

} // namespace quillo
