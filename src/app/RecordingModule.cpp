// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/RecordingModule.h"

#include "core/Preferences.h"
#include "core/UnavailableRecordingService.h"
#include "media/MediaFolder.h"
#include "media/MovieFrameReader.h"
#include "recording/Recorder.h"
#include "recording/RecordingDelivery.h"
#include "recording/ScreenRecordingNotices.h"
#include "recording/TimerCountdown.h"

namespace quillo {

namespace {

// What the recorder refers to, kept alive with it.
struct Parts
{
    Parts(const RecordingModule::Needs &needs)
        : countdown(needs.scheduler, needs.keys, needs.windows), notices(needs.toast, needs.sounds),
          delivery({.prefs = needs.prefs.recording(),
                    .capturePrefs = needs.prefs.capture(),
                    .history = needs.history,
                    .uploads = needs.uploads,
                    .quickAccess = needs.quickAccess,
                    .shell = needs.shell,
                    .notices = notices,
                    .frontApp = needs.frontApp})
    {
    }
    TimerCountdown countdown;
    ScreenRecordingNotices notices;
    RecordingDelivery delivery;
};

} // namespace

std::unique_ptr<RecordingService> RecordingModule::make(const Needs &needs)
{
    if (!needs.frames)
        return std::make_unique<UnavailableRecordingService>();
    auto parts = std::make_shared<Parts>(needs);
    return std::make_unique<Recorder>(Recorder::Needs{
        .prefs = needs.prefs.recording(),
        .capturePrefs = needs.prefs.capture(),
        .displays = needs.displays,
        .frames = *needs.frames,
        .audio = needs.audio,
        .countdown = parts->countdown,
        .notices = parts->notices,
        .delivery = parts->delivery,
        .mediaFolder = needs.mediaFolder.isEmpty() ? MediaFolder::defaultPath() : needs.mediaFolder,
        .input = needs.input,
        .accessibility = needs.accessibility,
        .camera = needs.camera,
        .windows = &needs.windows,
        .parts = parts,
    });
}

void RecordingModule::recoverLeftovers(RecordingService &service)
{
    auto *recorder = qobject_cast<Recorder *>(&service);
    if (!recorder)
        return;
    for (const QString &movie : MediaFolder::recoverLeftovers(recorder->mediaFolder())) {
        auto reader = MovieFrameReader::open(movie);
        recorder->delivery().deliverRecovered(movie, reader ? (*reader)->duration() : 0);
    }
}

} // namespace quillo
