// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

namespace quillo {

// A named gradient of three or four opaque sRGB stops (0xRRGGBB).
struct MeshGradientPreset
{
    QString name;
    QList<quint32> stops;

    // The fixed table of twelve presets; recipes refer to one by index. Indices 0..9 are the colourful ones
    // that gradient matching picks from, 10 (light) and 11 (dark) the neutral fallbacks.
    static const QList<MeshGradientPreset> &all();
    // The preset drawn for a stored index: out-of-range indices are clamped into 0..11.
    static const MeshGradientPreset &clamped(qint64 index);

    bool operator==(const MeshGradientPreset &) const = default;
};

} // namespace quillo
