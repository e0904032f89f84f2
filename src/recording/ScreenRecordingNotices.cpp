// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/ScreenRecordingNotices.h"

#include "ui/HUDWindow.h"
#include "ui/Scheduler.h"
#include "ui/ScreenToast.h"

namespace quillo {

namespace {

const QString themeFolder = QStringLiteral("/usr/share/sounds/freedesktop/stereo/");

} // namespace

ScreenRecordingNotices::ScreenRecordingNotices(ScreenToast &toast, Scheduler &scheduler, SoundPlayer *sounds)
    : m_toast(toast), m_scheduler(scheduler), m_sounds(sounds)
{
    if (!m_sounds)
        return;
    m_begin = m_sounds->load(themeFolder + QStringLiteral("device-added.oga"));
    m_end = m_sounds->load(themeFolder + QStringLiteral("device-removed.oga"));
}

void ScreenRecordingNotices::show(const QString &title, const std::optional<QString> &detail,
                                  const QString &symbol, double seconds)
{
    Notice notice{title, detail, symbol, seconds};
    if (m_turnOpen) {
        m_waiting.push_back(std::move(notice));
        return;
    }
    m_waiting.clear();
    ++m_sequence;
    m_turnOpen = true;
    m_scheduler.schedule(0, &m_context, [this] { m_turnOpen = false; });
    present(notice);
}

void ScreenRecordingNotices::present(const Notice &notice)
{
    m_toast.show(notice.title, notice.detail, notice.symbol, std::nullopt, {}, notice.seconds);
    m_scheduler.schedule(qint64(notice.seconds * 1000), &m_context, [this, sequence = m_sequence] {
        if (sequence != m_sequence || m_waiting.empty())
            return;
        const Notice next = std::move(m_waiting.front());
        m_waiting.pop_front();
        present(next);
    });
}

void ScreenRecordingNotices::dismiss()
{
    m_waiting.clear();
    ++m_sequence;
    m_toast.dismiss();
}

void ScreenRecordingNotices::playBegin()
{
    if (m_sounds && m_begin)
        m_sounds->play(*m_begin);
}

void ScreenRecordingNotices::playEnd()
{
    if (m_sounds && m_end)
        m_sounds->play(*m_end);
}

} // namespace quillo
