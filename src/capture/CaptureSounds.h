// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PreferenceTypes.h"
#include "core/SoundEffects.h"
#include "platform/SoundPlayer.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace quillo {

class CapturePreferences;

// The one place that plays sound files: the capture (shutter) sound chosen in the settings, its
// preview, the recorder's sounds, and the alert for something that failed. Each file is loaded once and
// replayed; a replay restarts it instead of overlapping. Main thread only.
class CaptureSounds final : public SoundEffects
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
    void playShutterSound() override;
    // A capture, a save or a key that failed. Not muted by the sounds switch, which is about the shutter:
    // without it a failure would go unnoticed. The X bell is no stand-in, most desktops mute it.
    void playAlert() override;
    // The file the alert plays: the desktop theme's error sound, else our own; empty when none is installed.
    QString alertFile() const;
    // The file a shutter sound plays (the desktop theme's, else our own); empty for none or when no
    // file is installed.
    QString shutterFile(ShutterSound sound) const;

private:
    // An empty file (none installed) sounds the desktop's own alert.
    void playOrAlert(const QString &file);
    QString locate(const QStringList &candidates) const;

    SoundPlayer &m_player;
    const CapturePreferences &m_preferences;
    QStringList m_dataDirs;
    QHash<QString, SoundPlayer::SoundId> m_cache;
};

} // namespace quillo
