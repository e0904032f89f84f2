// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A recording started by a program whose run path holds no movie module, as an install that lost it.
#include "recording/Recorder.h"

#include "recording/RecordingFixture.h"
#include "support/FakeDisplayCatalog.h"
#include "support/WaitUntil.h"

#include <QDir>

namespace quillo::test {
namespace {

using namespace std::chrono_literals;

TEST_F(RecordingFixture, WithoutTheMovieModuleARecordingFailsToStartAndSaysWhy)
{
    prefs.recording().setRecordCountdown(false);
    DisplayInfo display;
    display.id = 7;
    display.frame = QRectF(0, 0, 640, 480);
    display.scale = 1;
    display.name = QStringLiteral("L");
    FakeDisplayCatalog displays{{display}};
    FakeFrameStreamBackend frames;
    FakeAudioBackend audio;
    FakeCountdown countdown;
    Recorder recorder{{.prefs = prefs.recording(),
                       .capturePrefs = prefs.capture(),
                       .displays = displays,
                       .frames = frames,
                       .audio = &audio,
                       .countdown = countdown,
                       .notices = notices,
                       .delivery = delivery,
                       .mediaFolder = mediaFolder(),
                       .clock = [] { return HostTime(1000s); },
                       .parts = {}}};

    recorder.startRecording(7, QRectF(10, 20, 64, 48), false);
    ASSERT_EVENTUALLY_TRUE(!recorder.isStarting());
    EXPECT_FALSE(recorder.isRecording());
    ASSERT_EQ(notices.toasts.size(), 1);
    EXPECT_TRUE(notices.toasts.first().startsWith(
        QStringLiteral("Couldn't start recording / Movies cannot be written or read: libquillo_movies.so "
                       "could not be loaded")))
        << notices.toasts.first().toStdString();
    EXPECT_TRUE(QDir(mediaFolder()).entryList({QStringLiteral("*.mp4")}, QDir::Files).isEmpty());
    EXPECT_TRUE(quickAccess.shown.isEmpty());
}

} // namespace
} // namespace quillo::test
