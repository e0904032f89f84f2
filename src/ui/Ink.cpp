// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Ink.h"

namespace quillo {

size_t qHash(const Ink &ink, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, ink.name);
    return combine(seed, ink.hex);
}

} // namespace quillo
