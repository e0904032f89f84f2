// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "annotation/EditorState.h"

namespace quillo {

bool EditorState::sameImage(const QImage &a, const QImage &b)
{
    // The cache key names the shared pixel buffer (and changes when a copy detaches), which is the
    // identity of the image object without looking at any pixel.
    return a.cacheKey() == b.cacheKey();
}

bool EditorState::operator==(const EditorState &other) const
{
    return sameImage(image, other.image) && annotations == other.annotations &&
           expansion == other.expansion && background == other.background;
}

int EditorState::counterNumber(const QUuid &id) const
{
    int number = 0;
    for (const Annotation &a : annotations) {
        if (a.tool != Tool::counter)
            continue;
        ++number;
        if (a.id == id)
            return number;
    }
    return 1;
}

} // namespace quillo
