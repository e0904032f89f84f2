// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QtGlobal>

namespace quillo {

class CaptureResult;

// One budget for the pictures kept between captures: the spare canvas the next composition is drawn into,
// and every Quick Access card's composed picture and original. Ten cards at 1080p held about 180 MB on
// top of the idle agent; past the budget the oldest cards keep their pictures as their saved PNG's bytes, and
// their originals as PNG bytes, instead.
class KeptPictureBudget
{
public:
    static constexpr qsizetype defaultBytes = qsizetype(48) * 1024 * 1024;

    // What one capture holds in pixels and bytes, and what packing its original or its image would give back.
    struct Holding
    {
        qsizetype bytes = 0;
        qsizetype packable = 0;
        qsizetype imagePackable = 0;
    };

    // The spare canvas's bytes, being made ready or kept (any thread): it counts against the budget too.
    static void addSpareBytes(qsizetype delta);
    static qsizetype spareBytes();

    // The picture's bytes (or its packed PNG's), the original's when it is a picture of its own and not
    // packed, and the saved PNG kept to pack the picture into. Decodes nothing.
    static Holding holding(const CaptureResult &result);

    // What to pack so that held (oldest first) and spare fit in budget: images first, as packing one only
    // drops its pixels (its PNG is the saved file's), the oldest first and never the newest card's (the
    // one a user acts on next); then originals, oldest first, as each is encoded on a worker. None when
    // they already fit.
    struct Packing
    {
        QList<int> images;
        QList<int> originals;
    };
    static Packing toPack(const QList<Holding> &held, qsizetype spare, qsizetype budget);
};

} // namespace quillo
