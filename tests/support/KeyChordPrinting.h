// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/KeyChord.h"

#include <QKeySequence>

#include <ostream>

namespace quillo {

// Failed expectations show "Ctrl+Shift+4" rather than the chord's bytes.
inline void PrintTo(const KeyChord &chord, std::ostream *out)
{
    *out << QKeySequence(QKeyCombination(chord.modifiers, chord.key))
                .toString(QKeySequence::PortableText)
                .toStdString();
}

} // namespace quillo
