// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/PostProcessor.h"

#include <memory>

namespace quillo {

class ApplicationShell;
class HistoryService;
class RecordingService;
class SoundEffects;
class UploadService;

// The neighbours the pipeline hands its results to, set by name by the composition root; each must outlive
// the pipeline. A subsystem that is not part of the build is its unavailable service. Quick Access, the
// editor and pins are made after the pipeline (they use it): the pipeline asks for them through its signals.
struct PipelineServices
{
    // The first two post-processors, owned by redaction and by the automatic background; null: none.
    std::shared_ptr<PostProcessor> autoRedact;
    std::shared_ptr<PostProcessor> autoBackground;

    // The last capture and its file, and the video editor for a recording's movie.
    ApplicationShell &shell;
    // A new capture's item (while history is on), its file and its pinned flag.
    HistoryService &history;
    UploadService &uploads;
    // The save of a recording's movie.
    RecordingService &recording;
    // The alert for a save that failed.
    SoundEffects &sounds;
};

} // namespace quillo
