// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace quillo {

// Plays short sound files asynchronously (the call returns at once). Main thread only.
class SoundPlayer
{
public:
    using SoundId = quint32;

    virtual ~SoundPlayer() = default;

    // Checks that path is a sound file this player can play and answers a handle for it; the data is
    // read from the file when it plays, not kept in memory. None when the file cannot be played.
    virtual std::optional<SoundId> load(const QString &path) = 0;
    // Stops the sound's playback, if any.
    virtual void stop(SoundId sound) = 0;
    virtual void play(SoundId sound) = 0;
    // The desktop's short alert sound, used in place of a file that cannot be played; silent when the
    // desktop has none.
    virtual void playAlert() = 0;
};

} // namespace quillo
