// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SoundPlayer.h"
#include "recording/RecordingNotices.h"

namespace quillo {

class ScreenToast;

// Toasts on the shared on-screen toast; the begin and end sounds from the desktop's sound theme.
class ScreenRecordingNotices final : public RecordingNotices
{
public:
    static constexpr int beginSoundLength = 450; // milliseconds, with room for the player's latency

    // sounds: null for a silent session.
    ScreenRecordingNotices(ScreenToast &toast, SoundPlayer *sounds);

    void show(const QString &title, const std::optional<QString> &detail, const QString &symbol,
              double seconds) override;
    void dismiss() override;
    void playBegin() override;
    void playEnd() override;
    int beginSoundMilliseconds() const override { return m_begin ? beginSoundLength : 0; }

private:
    ScreenToast &m_toast;
    SoundPlayer *m_sounds;
    std::optional<SoundPlayer::SoundId> m_begin;
    std::optional<SoundPlayer::SoundId> m_end;
};

} // namespace quillo
