// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/PulseAudioOutput.h"
#include "platform/linux/PulseAudioSource.h"
#include "support/MappedLibraries.h"

#include <gtest/gtest.h>

namespace quillo {
namespace {

// libpulse (and the sound file codecs it brings) is mapped by the first recording with sound or movie sound,
// not by a program that never plays or records; through the module, a missing server still fails with its
// reason, for recording and for playing alike.
TEST(PulseModule, LibpulseIsMappedOnlyOnceSoundIsRecordedOrPlayed)
{
    EXPECT_EQ(mappedLibraries({"/libpulse.", "/libpulse-simple.", "/libsndfile."}), QStringList())
        << "mapped before any sound was recorded or played";

    qputenv("PULSE_SERVER", "unix:/nonexistent/quillo-no-server");
    PulseAudioSource source(AudioSource::Kind::system);
    EXPECT_EQ(source.start([](AudioChunk) {}), AudioSource::noServer());
    QString error;
    EXPECT_EQ(PulseAudioOutput::open(48000, 2, &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    qunsetenv("PULSE_SERVER");

    EXPECT_EQ(mappedLibraries({"/libpulse-simple."}), QStringList{QStringLiteral("/libpulse-simple.")});
}

} // namespace
} // namespace quillo
