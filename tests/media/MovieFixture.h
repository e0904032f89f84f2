// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

namespace quillo::test {

// Movies written by our own writer for the reader and GIF tests.
class MovieFixture
{
public:
    // count frames at rate a second, frame i drawn by draw(i); false when writing failed.
    static bool write(const QString &path, QSize size, int rate, int count,
                      const std::function<QImage(int)> &draw);
    // Frame i is one flat grey that tells it apart from its neighbours: greyOf(i).
    static int greyOf(int index) { return 20 + (index * 7) % 210; }
    static QImage greyFrame(QSize size, int index);
    // The index whose grey is nearest the picture's centre pixel.
    static int indexOf(const QImage &image);
};

} // namespace quillo::test
