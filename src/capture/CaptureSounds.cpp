// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/CaptureSounds.h"

#include "core/CapturePreferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quillo {

namespace {

// Candidates relative to a data folder, best first: the freedesktop sound theme's event sound where
// one fits, then the sound we ship.
QStringList candidatesFor(ShutterSound sound)
{
    switch (sound) {
    case ShutterSound::classic:
        return {QStringLiteral("sounds/freedesktop/stereo/screen-capture.oga"),
                QStringLiteral("sounds/freedesktop/stereo/camera-shutter.oga"),
                QStringLiteral("quillo/sounds/shutter.wav")};
    case ShutterSound::softClick:
        return {QStringLiteral("quillo/sounds/click.wav"),
                QStringLiteral("sounds/freedesktop/stereo/audio-volume-change.oga")};
    case ShutterSound::pop:
        return {QStringLiteral("quillo/sounds/pop.wav"),
                QStringLiteral("sounds/freedesktop/stereo/message.oga")};
    case ShutterSound::none:
        break;
    }
    return {};
}

QStringList alertCandidates()
{
    return {QStringLiteral("sounds/freedesktop/stereo/dialog-error.oga"),
            QStringLiteral("sounds/freedesktop/stereo/bell.oga"), QStringLiteral("quillo/sounds/alert.wav")};
}

} // namespace

CaptureSounds::CaptureSounds(SoundPlayer &player, const CapturePreferences &preferences, QStringList dataDirs)
    : m_player(player), m_preferences(preferences), m_dataDirs(std::move(dataDirs))
{
}

QStringList CaptureSounds::defaultDataDirs()
{
    QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    dirs.append(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../share")));
    return dirs;
}

void CaptureSounds::playSound(const QString &path)
{
    auto sound = m_cache.constFind(path);
    if (sound == m_cache.constEnd()) {
        const auto loaded = m_player.load(path);
        if (!loaded) {
            m_player.playAlert();
            return;
        }
        sound = m_cache.insert(path, *loaded);
    }
    // Restart rather than overlap when the same sound is still playing.
    m_player.stop(*sound);
    m_player.play(*sound);
}

void CaptureSounds::playShutterSound()
{
    if (!m_preferences.playSounds() || m_preferences.shutterSound() == ShutterSound::none)
        return;
    playOrAlert(shutterFile(m_preferences.shutterSound()));
}

void CaptureSounds::playAlert()
{
    playOrAlert(alertFile());
}

void CaptureSounds::playOrAlert(const QString &file)
{
    if (file.isEmpty())
        m_player.playAlert();
    else
        playSound(file);
}

QString CaptureSounds::alertFile() const
{
    return locate(alertCandidates());
}

QString CaptureSounds::shutterFile(ShutterSound sound) const
{
    return locate(candidatesFor(sound));
}

QString CaptureSounds::locate(const QStringList &candidates) const
{
    for (const QString &candidate : candidates) {
        for (const QString &dir : m_dataDirs) {
            const QString path = QDir(dir).absoluteFilePath(candidate);
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    return {};
}

} // namespace quillo
