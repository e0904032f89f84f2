// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/PostProcessor.h"

#include <QSize>

namespace quillo {

class CapturePreferences;

// Reduces a capture of more than one pixel per point to one pixel per point when "retina" is on, keeping
// the unprocessed original at the same scale as the image.
class ScaleProcessor : public PostProcessor
{
public:
    explicit ScaleProcessor(const CapturePreferences &preferences) : m_preferences(preferences) {}

    QFuture<void> process(const std::shared_ptr<CaptureResult> &result) override;

    // The point size of pixels at scale, each side rounded to the nearest whole pixel, halves away from zero.
    static QSize pointSize(QSize pixels, double scale);
    // The reduction on its own (scale above 1 assumed); the result is left alone when the image cannot be
    // resized.
    static void reduceToPoints(CaptureResult &result);

private:
    const CapturePreferences &m_preferences;
};

} // namespace quillo
