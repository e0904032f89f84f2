// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SoundPlayer.h"

#include <QHash>

#include <memory>
#include <thread>

struct ca_context;

namespace quillo {

// Plays sound files through libcanberra, which reaches PulseAudio or PipeWire (or ALSA) and follows
// the desktop's sound theme for the alert. Without a sound server every call is silently a no-op.
class CanberraSoundPlayer final : public SoundPlayer
{
public:
    CanberraSoundPlayer();
    ~CanberraSoundPlayer() override;

    std::optional<SoundId> load(const QString &path) override;
    void stop(SoundId sound) override;
    void play(SoundId sound) override;
    void playAlert() override;

private:
    struct ContextDeleter
    {
        void operator()(ca_context *context) const;
    };
    std::unique_ptr<ca_context, ContextDeleter> m_context;
    QHash<SoundId, QString> m_paths;
    SoundId m_nextId = 1; // libcanberra reserves id 0 for "no id"
    // Opens the context's backend once at start; joined before the context goes.
    std::thread m_opening;
};

} // namespace quillo
