// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/PostProcessor.h"

namespace quillo {

class CapturePreferences;

// Draws the frame hairline around the capture when "frame" is on. A window capture without a background
// keeps its own edge, and the combined all-displays image is never framed.
class FrameProcessor : public PostProcessor
{
public:
    explicit FrameProcessor(const CapturePreferences &preferences) : m_preferences(preferences) {}

    QFuture<void> process(const std::shared_ptr<CaptureResult> &result) override;

    // The rule on its own: whether a result with these fields gets the hairline.
    static bool appliesTo(const CaptureResult &result);

private:
    const CapturePreferences &m_preferences;
};

} // namespace quillo
