// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/ImageGreyRows.h"

#include <algorithm>
#include <cstring>

namespace quillo {

ImageGreyRows::ImageGreyRows(const QImage &image) : m_grey(image.convertToFormat(QImage::Format_Grayscale8))
{
}

Result<int> ImageGreyRows::read(uchar *into, qsizetype bytesPerLine, int count)
{
    const int rows = std::clamp(m_grey.height() - m_next, 0, std::max(count, 0));
    for (int row = 0; row < rows; ++row)
        std::memcpy(into + row * bytesPerLine, m_grey.constScanLine(m_next + row), size_t(m_grey.width()));
    m_next += rows;
    return rows;
}

} // namespace quillo
