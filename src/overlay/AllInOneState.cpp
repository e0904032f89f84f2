// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/AllInOneState.h"

#include "core/AssignIfChanged.h"
#include "core/OverlayPreferences.h"
#include "overlay/OverlayOutcome.h"
#include "overlay/OverlaySession.h"

#include <charconv>
#include <cmath>

namespace quillo {

AllInOneState::AllInOneState(OverlayPreferences &prefs, QObject *parent) : QObject(parent), m_prefs(prefs) {}

std::optional<double> AllInOneState::parseSize(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    const char *first = bytes.constData();
    const char *last = first + bytes.size();
    // from_chars is locale-independent but takes no '+'; the C parser accepts one before the digits.
    if (first != last && *first == '+')
        ++first;
    if (first == last || *first == '-' || *first == '+')
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error != std::errc() || end != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void AllInOneState::setArmed(Intent armed)
{
    assignIfChanged(m_armed, armed, this, &AllInOneState::armedChanged);
}

void AllInOneState::setMode(CaptureMode mode)
{
    assignIfChanged(m_mode, mode, this, &AllInOneState::modeChanged);
}

void AllInOneState::setWidth(const QString &width)
{
    assignIfChanged(m_width, width, this, &AllInOneState::widthChanged);
}

void AllInOneState::setHeight(const QString &height)
{
    assignIfChanged(m_height, height, this, &AllInOneState::heightChanged);
}

void AllInOneState::setLocked(bool locked)
{
    assignIfChanged(m_locked, locked, this, &AllInOneState::lockedChanged);
}

void AllInOneState::assignPreset(AspectPreset preset)
{
    assignIfChanged(m_preset, preset, this, &AllInOneState::presetChanged);
}

void AllInOneState::syncFromModel()
{
    if (!m_session)
        return;
    const OverlayModel &model = m_session->model();
    setMode(model.mode() == OverlayModel::Mode::window ? CaptureMode::window : CaptureMode::area);
    if (const std::optional<OverlayModel::Selection> &selection = model.selection()) {
        // std::round takes halves away from zero.
        setWidth(QString::number(qint64(std::round(selection->rect.width()))));
        setHeight(QString::number(qint64(std::round(selection->rect.height()))));
    } else {
        setWidth(QString());
        setHeight(QString());
    }
    setLocked(model.aspectLocked());
    assignPreset(model.aspectPreset());
}

void AllInOneState::applySize()
{
    if (!m_session)
        return;
    m_session->resizeSelection(parseSize(m_width), parseSize(m_height));
}

bool AllInOneState::toolAvailable(Intent tool) const
{
    return !m_session || m_session->intentAvailable(tool);
}

bool AllInOneState::modeAvailable(CaptureMode mode) const
{
    return mode != CaptureMode::window || !m_session || m_session->model().windowPicking();
}

void AllInOneState::chooseMode(CaptureMode mode)
{
    if (!modeAvailable(mode))
        return;
    setMode(mode);
    setArmed(Intent::of(Intent::Kind::standard));
    if (m_session)
        m_session->setDefaultIntent(Intent::of(Intent::Kind::standard));
    if (onMode)
        onMode(mode);
}

void AllInOneState::chooseTool(Intent intent)
{
    setArmed(intent);
    setMode(CaptureMode::area);
    if (onTool)
        onTool(intent);
}

void AllInOneState::toggleLock()
{
    setLocked(!m_locked);
    if (!m_session)
        return;
    m_session->model().setAspectLocked(m_locked);
    m_session->refreshViews();
}

void AllInOneState::setPreset(AspectPreset preset)
{
    assignPreset(preset);
    if (m_session) {
        OverlayModel &model = m_session->model();
        const std::optional<OverlayModel::Selection> &selection = model.selection();
        if (preset == AspectPreset::custom && selection && selection->rect.height() > 0)
            model.setCustomRatio(selection->rect.width() / selection->rect.height());
        m_session->setAspectPreset(preset);
    }
    m_prefs.setLastAspectPreset(OverlayModel::aspectPresetText(preset));
}

void AllInOneState::cancel()
{
    if (m_session)
        m_session->finish(OverlayOutcome::cancelled());
}

} // namespace quillo
