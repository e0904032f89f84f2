// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/ScreenRecordingNotices.h"

#include "ui/HUDWindow.h"
#include "ui/ScreenToast.h"

namespace quillo {

namespace {

const QString themeFolder = QStringLiteral("/usr/share/sounds/freedesktop/stereo/");

} // namespace

ScreenRecordingNotices::ScreenRecordingNotices(ScreenToast &toast, SoundPlayer *sounds)
    : m_toast(toast), m_sounds(sounds)
{
    if (!m_sounds)
        return;
    m_begin = m_sounds->load(themeFolder + QStringLiteral("device-added.oga"));
    m_end = m_sounds->load(themeFolder + QStringLiteral("device-removed.oga"));
}

void ScreenRecordingNotices::show(const QString &title, const std::optional<QString> &detail,
                                  const QString &symbol, double seconds)
{
    m_toast.show(title, detail, symbol, std::nullopt, {}, seconds);
}

void ScreenRecordingNotices::dismiss()
{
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
