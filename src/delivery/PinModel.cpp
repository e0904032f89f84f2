// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "delivery/PinModel.h"

#include "core/AssignIfChanged.h"

namespace quillo {

void PinModel::setOpacity(double opacity)
{
    assignIfChanged(m_opacity, opacity, this, &PinModel::changed);
}

void PinModel::setLocked(bool locked)
{
    assignIfChanged(m_locked, locked, this, &PinModel::changed);
}

void PinModel::setScale(double scale)
{
    assignIfChanged(m_scale, scale, this, &PinModel::changed);
}

void PinModel::setHovered(bool hovered)
{
    assignIfChanged(m_hovered, hovered, this, &PinModel::changed);
}

} // namespace quillo
