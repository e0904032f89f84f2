// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/MeshGradientPreset.h"

#include <algorithm>

namespace quillo {

const QList<MeshGradientPreset> &MeshGradientPreset::all()
{
    static const QList<MeshGradientPreset> presets = {
        {QStringLiteral("Lagoon Glow"), {0x0EA5A0, 0x3B82F6, 0xA5F3FC}},
        {QStringLiteral("Sorbet"), {0xFF9A8B, 0xFF6A88, 0xFFD6A5}},
        {QStringLiteral("Dusk Bloom"), {0x2E1065, 0x7C3AED, 0xF472B6}},
        {QStringLiteral("Citrus Haze"), {0xFDE047, 0xFB923C, 0xFFF7ED}},
        {QStringLiteral("Glacier"), {0xE0F2FE, 0xBAE6FD, 0xC7D2FE}},
        {QStringLiteral("Fern"), {0x064E3B, 0x10B981, 0xD9F99D}},
        {QStringLiteral("Afterglow"), {0x1E1B4B, 0xC2410C, 0xFDBA74}},
        {QStringLiteral("Aurora"), {0x22D3EE, 0xA78BFA, 0xF472B6, 0xFDE68A}},
        {QStringLiteral("Deep Current"), {0x0B1E3F, 0x1D4ED8, 0x22D3EE}},
        {QStringLiteral("Peach Fog"), {0xFFE4E6, 0xFED7AA, 0xFFF1F2}},
        {QStringLiteral("Mist"), {0xF4F4F5, 0xE4E4E7, 0xD4D4D8}},
        {QStringLiteral("Graphite"), {0x18181B, 0x27272A, 0x3F3F46}},
    };
    return presets;
}

const MeshGradientPreset &MeshGradientPreset::clamped(qint64 index)
{
    const QList<MeshGradientPreset> &presets = all();
    return presets.at(std::clamp<qint64>(index, 0, presets.size() - 1));
}

} // namespace quillo
