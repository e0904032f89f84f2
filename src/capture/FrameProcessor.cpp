// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/FrameProcessor.h"

#include "core/CapturePreferences.h"
#include "imaging/ImageOps.h"

namespace quillo {

bool FrameProcessor::appliesTo(const CaptureResult &result)
{
    if (result.presented())
        return false;
    return result.kind() != CaptureResult::Kind::window || result.background().has_value();
}

QFuture<void> FrameProcessor::process(const std::shared_ptr<CaptureResult> &result)
{
    if (m_preferences.addFrame() && appliesTo(*result)) {
        if (const std::optional<QImage> framed = ImageOps::hairlineBorder(result->image()))
            result->setImage(*framed);
    }
    return QtFuture::makeReadyFuture();
}

} // namespace quillo
