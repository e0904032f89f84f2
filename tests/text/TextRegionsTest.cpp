// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextFixtures.h"

#include "text/TextRegions.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <algorithm>

namespace quillo {
namespace {

struct Window
{
    QRect frame;
    QColor paper;
    QColor ink;
    int firstBaseline; // below the frame's top
    QStringList lines;
};

constexpr int pixelSize = 13;
constexpr int pitch = 19;

QFont font()
{
    QFont result(QStringLiteral("DejaVu Sans Mono"));
    result.setPixelSize(pixelSize);
    return result;
}

// Where line i of a window was drawn.
QRect lineRect(const Window &window, qsizetype i)
{
    const QFontMetrics metrics(font());
    const int baseline = window.frame.top() + window.firstBaseline + int(i) * pitch;
    return QRect(window.frame.left() + 10, baseline - metrics.ascent(),
                 metrics.horizontalAdvance(window.lines[i]), metrics.height());
}

// A diagonal gradient wallpaper with a smooth "photograph", a horizontal rule, and the windows drawn in
// order, each over the ones before.
QImage desktop(QSize size, const QList<Window> &windows)
{
    QImage image = test::gradientScreen(size);
    QPainter painter(&image);
    QRadialGradient photo(QPointF(size.width() - 90, size.height() - 60), 80);
    photo.setColorAt(0, QColor(200, 180, 90));
    photo.setColorAt(1, QColor(40, 90, 60));
    painter.fillRect(QRect(size.width() - 180, size.height() - 120, 170, 110), photo);
    painter.fillRect(QRect(10, size.height() - 8, size.width() - 200, 2), QColor(250, 250, 250));
    painter.setFont(font());
    for (const Window &window : windows) {
        painter.fillRect(window.frame, window.paper);
        painter.setPen(window.ink);
        for (qsizetype i = 0; i < window.lines.size(); ++i)
            painter.drawText(QPoint(lineRect(window, i).left(),
                                    window.frame.top() + window.firstBaseline + int(i) * pitch),
                             window.lines[i]);
    }
    return image.convertToFormat(QImage::Format_Grayscale8);
}

QRect regionRect(const TextRegions::Region &region)
{
    return QRect(region.offset, region.grey.size());
}

TEST(TextRegions, BlocksOfTextAreFoundWholeAndApartFromWhatHoldsNone)
{
    // A light window whose lower lines are short, and a dark terminal over its lower right corner, beside
    // those lines and inside the window block's rectangle; wallpaper, photograph, rule and window edges
    // around them.
    const Window page{QRect(20, 20, 420, 200),
                      QColor(250, 250, 251),
                      QColor(40, 40, 46),
                      30,
                      {QStringLiteral("open save export history capture"),
                       QStringLiteral("window area display    shortcut settings"),
                       QStringLiteral("preview copy paste upload library"), QStringLiteral("folder"),
                       QStringLiteral("text arrow"), QStringLiteral("blur crop"), QStringLiteral("timer"),
                       QStringLiteral("quality")}};
    const Window terminal{
        QRect(200, 120, 400, 150),
        QColor(30, 30, 30),
        QColor(220, 220, 220),
        24,
        {QStringLiteral("$ cat .env"), QStringLiteral("AWS_ACCESS_KEY_ID=AKIAIOSFODNN7EXAMPLE"),
         QStringLiteral("DB_PASSWORD=Tr0ub4dor-horse-staple"), QStringLiteral("user@host:~/app$ ls -la")}};
    const QImage grey = desktop(QSize(800, 420), {page, terminal});
    const QList<TextRegions::Region> regions = TextRegions::find(grey);
    ASSERT_EQ(regions.size(), 2);

    for (const auto &[window, index] : {std::pair{&page, 0}, {&terminal, 1}}) {
        const TextRegions::Region &region = regions[index];
        for (qsizetype i = 0; i < window->lines.size(); ++i) {
            SCOPED_TRACE(window->lines[i].toStdString());
            const QRect line = lineRect(*window, i);
            EXPECT_TRUE(regionRect(region).contains(line)) << "a line is never cut";
            QImage expected = grey.copy(line);
            if (window->paper.lightness() < 128)
                expected.invertPixels();
            EXPECT_EQ(region.grey.copy(line.translated(-region.offset)), expected)
                << "its pixels are the page's, dark on light";
        }
    }
    // What the window's block covers of the terminal is painted over: no part of a terminal line is read
    // twice.
    const TextRegions::Region &first = regions[0];
    for (qsizetype i = 0; i < terminal.lines.size(); ++i) {
        const QRect shared = lineRect(terminal, i).intersected(regionRect(first));
        ASSERT_FALSE(shared.isEmpty()) << "the fixture puts the terminal inside the window's block";
        const QImage covered = first.grey.copy(shared.translated(-first.offset));
        for (int y = 0; y < covered.height(); ++y) {
            const uchar *row = covered.constScanLine(y);
            EXPECT_TRUE(std::all_of(row, row + covered.width(), [&](uchar v) { return v == row[0]; }))
                << terminal.lines[i].toStdString() << " shows in the window's block";
        }
    }
}

TEST(TextRegions, LightAndDarkTextBesideEachOtherArePartedWhereTheBackgroundTurns)
{
    // The terminal's lines run on from the window's, a few characters to their right.
    const Window page{QRect(20, 20, 300, 160),
                      QColor(250, 250, 251),
                      QColor(40, 40, 46),
                      30,
                      {QStringLiteral("open save export"), QStringLiteral("window area"),
                       QStringLiteral("preview copy paste")}};
    const Window terminal{QRect(190, 28, 300, 100),
                          QColor(30, 30, 30),
                          QColor(220, 220, 220),
                          22,
                          {QStringLiteral("$ cat .env"), QStringLiteral("DB_PASSWORD=Tr0ub4dor")}};
    const QImage grey = desktop(QSize(640, 300), {page, terminal});
    const QList<TextRegions::Region> regions = TextRegions::find(grey);
    ASSERT_EQ(regions.size(), 2);
    for (const auto &[window, index] : {std::pair{&page, 0}, {&terminal, 1}}) {
        const TextRegions::Region &region = regions[index];
        for (qsizetype i = 0; i < window->lines.size(); ++i) {
            const QRect line = lineRect(*window, i);
            ASSERT_TRUE(regionRect(region).contains(line)) << window->lines[i].toStdString();
            QImage expected = grey.copy(line);
            if (window == &terminal)
                expected.invertPixels();
            EXPECT_EQ(region.grey.copy(line.translated(-region.offset)), expected)
                << window->lines[i].toStdString();
        }
    }
}

TEST(TextRegions, FaintSmallTextIsFound)
{
    // Greyed-out labels and dim comments, a fifth to a third of the full contrast, anti-aliased at 11 pixels.
    const struct
    {
        QColor paper;
        QColor ink;
    } cases[] = {{QColor(255, 255, 255), QColor(180, 180, 180)},
                 {QColor(30, 30, 30), QColor(106, 106, 106)},
                 {QColor(255, 255, 255), QColor(205, 205, 205)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ink.name().toStdString());
        const QString text = QStringLiteral("token: ghp_R7mQ2xKv9LpW4sTn8YbZ3cHd6FjGu1AeN5oI");
        const QImage grey = test::renderText(QSize(420, 40), {{text, {10, 24}}},
                                             QStringLiteral("DejaVu Sans"), 11, c.ink, c.paper)
                                .convertToFormat(QImage::Format_Grayscale8);
        QFont small(QStringLiteral("DejaVu Sans"));
        small.setPixelSize(11);
        const QFontMetrics metrics(small);
        const QRect line(10, 24 - metrics.ascent(), metrics.horizontalAdvance(text), metrics.height());
        const QList<TextRegions::Region> regions = TextRegions::find(grey);
        ASSERT_EQ(regions.size(), 1);
        EXPECT_TRUE(regionRect(regions[0]).contains(line));
    }
}

TEST(TextRegions, APageWithoutTextHasNone)
{
    const QList<Window> empty{{QRect(40, 30, 300, 200), QColor(250, 250, 251), QColor(40, 40, 46), 30, {}},
                              {QRect(200, 120, 300, 200), QColor(30, 30, 30), QColor(220, 220, 220), 24, {}}};
    EXPECT_TRUE(TextRegions::find(desktop(QSize(640, 400), empty)).isEmpty());
}

} // namespace
} // namespace quillo
