// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/TextObservation.h"

#include <QList>

namespace quillo {

// Two readings of one picture made into one for searching: the lines of the first, then each line of the
// second that holds a word the first lacks. The two ways of reading lose different words (one glues a bar
// beside a line to its first word, the other drops a line's end at a frame), and a search must find every
// word either read. Words are compared without case and without the signs around them. Pure.
class ReadingUnion
{
public:
    ReadingUnion() = delete;

    static QList<TextObservation> join(QList<TextObservation> first, const QList<TextObservation> &second);
};

} // namespace quillo
