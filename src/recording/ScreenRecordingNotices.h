// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SoundPlayer.h"
#include "recording/RecordingNotices.h"

#include <QObject>

#include <deque>

namespace quillo {

class Scheduler;
class ScreenToast;

// Toasts on the shared on-screen toast; the begin and end sounds from the desktop's sound theme. The toast
// holds one notice at a time and a new one cuts the old off: notices given in the same turn (a start without
// sound, keystrokes and camera says all three at once) are shown one after another, each for its own time.
// A notice of a later turn, or dismiss(), replaces them all as before.
class ScreenRecordingNotices final : public RecordingNotices
{
public:
    static constexpr int beginSoundLength = 450; // milliseconds, with room for the player's latency

    // sounds: null for a silent session.
    ScreenRecordingNotices(ScreenToast &toast, Scheduler &scheduler, SoundPlayer *sounds);

    void show(const QString &title, const std::optional<QString> &detail, const QString &symbol,
              double seconds) override;
    void dismiss() override;
    void playBegin() override;
    void playEnd() override;
    int beginSoundMilliseconds() const override { return m_begin ? beginSoundLength : 0; }

private:
    struct Notice
    {
        QString title;
        std::optional<QString> detail;
        QString symbol;
        double seconds = 0;
    };
    void present(const Notice &notice);

    ScreenToast &m_toast;
    Scheduler &m_scheduler;
    QObject m_context; // the scheduled steps end with the notices
    std::deque<Notice> m_waiting;
    bool m_turnOpen = false;
    quint64 m_sequence = 0; // a step of an earlier sequence does nothing
    SoundPlayer *m_sounds;
    std::optional<SoundPlayer::SoundId> m_begin;
    std::optional<SoundPlayer::SoundId> m_end;
};

} // namespace quillo
