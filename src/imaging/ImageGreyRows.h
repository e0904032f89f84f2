// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/GreyRows.h"

#include <QImage>

namespace quillo {

// The rows of an image already in memory, turned grey once (as QImage converts to Format_Grayscale8).
class ImageGreyRows final : public GreyRows
{
public:
    explicit ImageGreyRows(const QImage &image);

    int width() const override { return m_grey.width(); }
    int height() const override { return m_grey.height(); }
    Result<int> read(uchar *into, qsizetype bytesPerLine, int count) override;

private:
    QImage m_grey;
    int m_next = 0;
};

} // namespace quillo
