// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/Annotation.h"
#include "annotation/EdgeInsets.h"
#include "core/BackgroundPresetData.h"

#include <QImage>
#include <QList>

namespace quillo {

// The whole content of an editor document, swapped as one value by undo. The image and the annotation
// list are implicitly shared, so a copy of a state costs no pixels.
struct EditorState
{
    QImage image;
    // Paint order: a later entry is drawn above an earlier one.
    QList<Annotation> annotations;
    EdgeInsets expansion;
    BackgroundPresetData background;

    // The same image object (not equal pixels), equal annotations in the same order, equal expansion
    // and background.
    bool operator==(const EditorState &other) const;
    // The number a counter shows: its 1-based position among the counters, in list order; 1 for an
    // id that is no counter here.
    int counterNumber(const QUuid &id) const;
    static bool sameImage(const QImage &a, const QImage &b);
};

} // namespace quillo
