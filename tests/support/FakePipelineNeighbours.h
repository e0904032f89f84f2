// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/PipelineServices.h"
#include "support/FakeApplicationShell.h"
#include "support/FakeHistoryService.h"
#include "support/FakeRecordingService.h"
#include "support/FakeSoundEffects.h"
#include "support/FakeUploadService.h"

#include <QStringList>

namespace quillo::test {

// The neighbours a pipeline hands its results to, as doubles (history off); those given log write into it.
struct FakePipelineNeighbours
{
    explicit FakePipelineNeighbours(QStringList *log = nullptr) : shell(log), recording(log), sounds(log) {}

    PipelineServices services()
    {
        return PipelineServices{.autoRedact = autoRedact,
                                .autoBackground = nullptr,
                                .shell = shell,
                                .history = history,
                                .uploads = uploads,
                                .recording = recording,
                                .sounds = sounds};
    }

    // Automatic redaction, when a test gives one.
    std::shared_ptr<PostProcessor> autoRedact;
    FakeApplicationShell shell;
    FakeHistoryService history;
    FakeUploadService uploads;
    FakeRecordingService recording;
    FakeSoundEffects sounds;
};

} // namespace quillo::test
