// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QtGlobal>

namespace quillo {

class CaptureResult;

// One budget for the pictures kept between captures: the spare canvas the next composition is drawn into,
// and every Quick Access card's composed picture and original. Ten cards at 1080p held about 180 MB on
// top of the idle agent; past the budget the oldest cards keep their originals as PNG bytes instead.
class KeptPictureBudget
{
public:
    static constexpr qsizetype defaultBytes = qsizetype(80) * 1024 * 1024;

    // What one capture holds in pixels, and what packing its original would give back.
    struct Holding
    {
        qsizetype bytes = 0;
        qsizetype packable = 0;
    };

    // The spare canvas's bytes, being made ready or kept (any thread): it counts against the budget too.
    static void addSpareBytes(qsizetype delta);
    static qsizetype spareBytes();

    // The picture's bytes, and the original's when it is a picture of its own and not packed.
    static Holding holding(const CaptureResult &result);
    // Which of held (oldest first) have their originals packed so that they and spare fit in budget: the
    // oldest first, none when they already fit.
    static QList<int> originalsToPack(const QList<Holding> &held, qsizetype spare, qsizetype budget);
};

} // namespace quillo
