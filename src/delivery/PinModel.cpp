// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "delivery/PinModel.h"

namespace quillo {

namespace {

template <typename T> bool replace(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

void PinModel::setOpacity(double opacity)
{
    if (replace(m_opacity, opacity))
        emit changed();
}

void PinModel::setLocked(bool locked)
{
    if (replace(m_locked, locked))
        emit changed();
}

void PinModel::setScale(double scale)
{
    if (replace(m_scale, scale))
        emit changed();
}

void PinModel::setHovered(bool hovered)
{
    if (replace(m_hovered, hovered))
        emit changed();
}

} // namespace quillo
