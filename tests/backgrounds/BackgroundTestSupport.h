// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/EdgeInsets.h"

#include <QColor>
#include <QImage>
#include <QRectF>

#include <gtest/gtest.h>

namespace quillo::test {

// One colour everywhere, as screen grabs arrive (premultiplied).
inline QImage filled(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// Geometry compared to a few thousandths of a point (the layout computes in floating point).
inline void expectRect(const QRectF &actual, const QRectF &expected, double tolerance = 0.01)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}

inline void expectInsets(const EdgeInsets &actual, const EdgeInsets &expected, double tolerance = 0.01)
{
    EXPECT_NEAR(actual.top, expected.top, tolerance);
    EXPECT_NEAR(actual.left, expected.left, tolerance);
    EXPECT_NEAR(actual.bottom, expected.bottom, tolerance);
    EXPECT_NEAR(actual.right, expected.right, tolerance);
}

} // namespace quillo::test
