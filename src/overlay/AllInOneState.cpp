// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/AllInOneState.h"

#include "core/AssignIfChanged.h"
#include "core/OverlayPreferences.h"
#include "overlay/OverlayOutcome.h"
#include "overlay/OverlaySession.h"

#include <cctype>
#include <cmath>
#include <locale.h>
#include <stdlib.h>

namespace quillo {

AllInOneState::AllInOneState(OverlayPreferences &prefs, QObject *parent) : QObject(parent), m_prefs(prefs) {}

std::optional<double> AllInOneState::parseSize(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // strtod skips leading spaces and reads hexadecimal; neither is a decimal number on its own.
    if (bytes.isEmpty() || std::isspace(static_cast<unsigned char>(bytes.front())) || bytes.contains('x') ||
        bytes.contains('X'))
        return std::nullopt;
    // The application runs in the user's locale; the C one reads "800.5" the same everywhere.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    char *end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, cLocale);
    if (end != bytes.constData() + bytes.size() || std::isnan(value))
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

void AllInOneState::returnKeyboard()
{
    if (m_session)
        m_session->takeKeyboard();
}

void AllInOneState::cancel()
{
    if (m_session)
        m_session->finish(OverlayOutcome::cancelled());
}

} // namespace quillo
