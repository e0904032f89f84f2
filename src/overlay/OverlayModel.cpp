// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/OverlayModel.h"

#include "core/AssignIfChanged.h"

namespace quillo {

bool operator==(const OverlayModel::Selection &a, const OverlayModel::Selection &b)
{
    return a.displayID == b.displayID && a.rect.x() == b.rect.x() && a.rect.y() == b.rect.y() &&
           a.rect.width() == b.rect.width() && a.rect.height() == b.rect.height();
}

OverlayModel::OverlayModel(QObject *parent) : QObject(parent) {}

void OverlayModel::setMode(Mode mode)
{
    if (mode == Mode::window && !m_windowPicking)
        return;
    assignIfChanged(m_mode, mode, this, &OverlayModel::modeChanged);
}

void OverlayModel::setWindowPicking(bool on)
{
    assignIfChanged(m_windowPicking, on, this, &OverlayModel::windowPickingChanged);
    if (!on)
        setMode(Mode::area);
}

void OverlayModel::setSelection(const std::optional<Selection> &selection)
{
    assignIfChanged(m_selection, selection, this, &OverlayModel::selectionChanged);
}

void OverlayModel::setInteracting(bool interacting)
{
    assignIfChanged(m_interacting, interacting, this, &OverlayModel::interactingChanged);
}

void OverlayModel::setAspectLocked(bool locked)
{
    assignIfChanged(m_aspectLocked, locked, this, &OverlayModel::aspectLockedChanged);
}

void OverlayModel::setAspectPreset(AspectPreset preset)
{
    assignIfChanged(m_aspectPreset, preset, this, &OverlayModel::aspectPresetChanged);
}

void OverlayModel::setCustomRatio(double ratio)
{
    assignIfChanged(m_customRatio, ratio, this, &OverlayModel::customRatioChanged);
}

void OverlayModel::setHoveredWindow(const std::optional<CapturableWindow> &window)
{
    m_hoveredWindow = window;
    emit hoveredWindowChanged();
}

void OverlayModel::setPickedWindows(const QList<CapturableWindow> &windows)
{
    m_pickedWindows = windows;
    emit pickedWindowsChanged();
}

void OverlayModel::setAllInOne(bool allInOne)
{
    assignIfChanged(m_allInOne, allInOne, this, &OverlayModel::allInOneChanged);
}

std::optional<double> OverlayModel::effectiveRatio() const
{
    switch (m_aspectPreset) {
    case AspectPreset::square:
        return 1.0;
    case AspectPreset::fourThree:
        return 4.0 / 3.0;
    case AspectPreset::sixteenNine:
        return 16.0 / 9.0;
    case AspectPreset::custom:
        return m_customRatio;
    case AspectPreset::free:
        break;
    }
    if (m_aspectLocked && m_selection && m_selection->rect.height() > 0)
        return m_selection->rect.width() / m_selection->rect.height();
    return std::nullopt;
}

QString OverlayModel::aspectPresetText(AspectPreset preset)
{
    switch (preset) {
    case AspectPreset::free:
        return QStringLiteral("Free");
    case AspectPreset::square:
        return QStringLiteral("1:1");
    case AspectPreset::fourThree:
        return QStringLiteral("4:3");
    case AspectPreset::sixteenNine:
        return QStringLiteral("16:9");
    case AspectPreset::custom:
        return QStringLiteral("Custom\u2026");
    }
    return {};
}

std::optional<OverlayModel::AspectPreset> OverlayModel::aspectPresetFromText(const QString &text)
{
    for (AspectPreset preset : allAspectPresets) {
        if (aspectPresetText(preset) == text)
            return preset;
    }
    return std::nullopt;
}

} // namespace quillo
