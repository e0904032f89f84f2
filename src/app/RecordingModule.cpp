// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/RecordingModule.h"

#include "core/AsyncTask.h"
#include "core/Preferences.h"
#include "core/UnavailableRecordingService.h"
#include "media/LeftoverRecovery.h"
#include "media/MediaFolder.h"
#include "recording/Recorder.h"
#include "recording/RecordingDelivery.h"
#include "recording/ScreenRecordingNotices.h"
#include "recording/TimerCountdown.h"
#include "ui/ScreenToast.h"

#include <QCoreApplication>

namespace quillo {

namespace {

// Long enough to read the folder's path.
constexpr double setAsideNoticeSeconds = 6;

// What the recorder refers to, kept alive with it.
struct Parts
{
    Parts(const RecordingModule::Needs &needs)
        : countdown(needs.scheduler, needs.keys, needs.windows),
          notices(needs.toast, needs.scheduler, needs.sounds),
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

void RecordingModule::recoverLeftovers(RecordingService &service, ScreenToast &toast)
{
    auto *recorder = qobject_cast<Recorder *>(&service);
    if (!recorder)
        return;
    // On a worker: a damaged leftover must never hold up the start, nor the quit (the pool's threads are
    // waited for when the application ends): quitting stops the walk, and the marker of what was not
    // finished brings it back at the next start.
    auto stop = std::make_shared<std::atomic_bool>(false);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, recorder, [stop] { stop->store(true); });
    QObject::connect(recorder, &QObject::destroyed, [stop] { stop->store(true); });
    thenOn(
        LeftoverRecovery::runAsync(recorder->mediaFolder(),
                                   {.bound = LeftoverRecovery::defaultBound, .stop = stop}),
        recorder, [recorder, &toast](const Result<LeftoverRecovery::Outcome> &outcome) {
            if (!outcome)
                return;
            for (const LeftoverRecovery::Recovered &movie : outcome->recovered)
                recorder->delivery().deliverRecovered(movie);
            if (outcome->setAside.isEmpty())
                return;
            const QString folder = LeftoverRecovery::setAsideFolder(recorder->mediaFolder());
            const char *title =
                outcome->setAside.size() == 1
                    ? QT_TRANSLATE_NOOP("quillo::RecordingModule", "A recording could not be recovered")
                    : QT_TRANSLATE_NOOP("quillo::RecordingModule", "Some recordings could not be recovered");
            toast.show(QCoreApplication::translate("quillo::RecordingModule", title),
                       QCoreApplication::translate("quillo::RecordingModule", "Kept in %1").arg(folder),
                       QStringLiteral("exclamationmark.triangle"), std::nullopt, {}, setAsideNoticeSeconds);
        });
}

} // namespace quillo
