// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace quillo {

// What a recording tells the user outside any window: on-screen toasts and the begin and end sounds.
class RecordingNotices
{
public:
    static constexpr double noticeSeconds = 2.2;
    static constexpr double workSeconds = 30;

    virtual ~RecordingNotices() = default;
    virtual void show(const QString &title, const std::optional<QString> &detail, const QString &symbol,
                      double seconds) = 0;
    virtual void dismiss() = 0;
    // Played whatever the sound setting says: they tell that the screen is being recorded.
    virtual void playBegin() = 0;
    virtual void playEnd() = 0;
    // How long the begin sound lasts: the system sound is listened to only after it.
    virtual int beginSoundMilliseconds() const = 0;
};

} // namespace quillo
