// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHashFunctions>
#include <QString>

namespace quillo {

// One named colour of the annotation palette. Its identity in lists is the colour alone, while
// equality needs the name too: two inks of one colour are the same item but not the same value.
struct Ink
{
    QString name;
    quint32 hex = 0; // 0xRRGGBB, top byte 0

    quint32 id() const { return hex; }
    bool operator==(const Ink &other) const = default;
};

size_t qHash(const Ink &ink, size_t seed = 0);

} // namespace quillo
