// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QImage>

#include <optional>

namespace quillo {

// The coverage of screenshots with transparent parts (window captures with rounded corners), so that
// the spotlight's dimming stops where the screenshot does. Holds at most six images' masks and is
// emptied rather than trimmed. Main thread only.
class AlphaMaskCache
{
public:
    static constexpr int limit = 6;

    // An Alpha8 image of the image's alpha, or none for an opaque image (nothing to clip).
    std::optional<QImage> mask(const QImage &image);
    static std::optional<QImage> makeMask(const QImage &image);

    int size() const { return int(m_masks.size()); }

private:
    // By QImage::cacheKey, which names one pixel buffer for the life of the process.
    QHash<qint64, std::optional<QImage>> m_masks;
};

} // namespace quillo
