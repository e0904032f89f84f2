// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/ScaleProcessor.h"

#include "core/CapturePreferences.h"
#include "imaging/ImageOps.h"

#include <cmath>

namespace quillo {

namespace {

std::optional<QImage> resizedToPoints(const QImage &image, double scale)
{
    const QSize size = ScaleProcessor::pointSize(image.size(), scale);
    return ImageOps::resize(image, size.width(), size.height());
}

} // namespace

QSize ScaleProcessor::pointSize(QSize pixels, double scale)
{
    // std::lround rounds halves away from zero: 301 px at scale 2 is 151 pt.
    return QSize(int(std::lround(pixels.width() / scale)), int(std::lround(pixels.height() / scale)));
}

void ScaleProcessor::reduceToPoints(CaptureResult &result)
{
    const QImage image = result.image();
    const double scale = result.scale();
    const std::optional<QImage> resized = resizedToPoints(image, scale);
    if (!resized)
        return;
    if (const std::optional<QImage> original = result.original()) {
        // A shared original (nothing drawn over the image yet) follows the image; a separate one is
        // reduced on its own and kept as it was when that fails.
        if (original->cacheKey() == image.cacheKey())
            result.setOriginal(*resized);
        else if (const std::optional<QImage> reducedOriginal = resizedToPoints(*original, scale))
            result.setOriginal(*reducedOriginal);
    }
    result.setImage(*resized);
    result.setScale(1);
}

QFuture<void> ScaleProcessor::process(const std::shared_ptr<CaptureResult> &result)
{
    if (m_preferences.scaleRetinaTo1x() && result->scale() > 1)
        reduceToPoints(*result);
    return QtFuture::makeReadyFuture();
}

} // namespace quillo
