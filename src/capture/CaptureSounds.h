// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PreferenceTypes.h"
#include "platform/SoundPlayer.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace quillo {

class CapturePreferences;

// The one place that plays sound files: the capture (shutter) sound chosen in the settings, its
// preview, and the recorder's sounds. Each file is loaded once and replayed; a replay restarts it
// instead of overlapping. Main thread only.
class CaptureSounds
{
public:
    // dataDirs: where sound themes and our own sounds are looked up, in order (the XDG data folders
    // and the one next to the executable unless a test passes its own).
    CaptureSounds(SoundPlayer &player, const CapturePreferences &preferences,
                  QStringList dataDirs = defaultDataDirs());

    static QStringList defaultDataDirs();

    // Plays the file; a file that cannot be played sounds the desktop's alert instead (and is tried
    // again next time). Reports nothing.
    void playSound(const QString &path);
    // The chosen shutter sound, when sounds are on.
    void playShutterSound();
    // The file a shutter sound plays (the desktop theme's, else our own); empty for none or when no
    // file is installed.
    QString shutterFile(ShutterSound sound) const;

private:
    QString locate(const QStringList &candidates) const;

    SoundPlayer &m_player;
    const CapturePreferences &m_preferences;
    QStringList m_dataDirs;
    QHash<QString, SoundPlayer::SoundId> m_cache;
};

} // namespace quillo
