// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextFixtures.h"

#include "text/BarcodeReader.h"

#include <gtest/gtest.h>

namespace quillo {
namespace {

using F = ZXing::BarcodeFormat;

TEST(BarcodeReader, TwoQrCodesWithOnePayloadGiveOneCode)
{
    const QString payload = QStringLiteral("https://example.org/ticket/42");
    QImage page = test::whitePage(QSize(640, 320));
    page = test::drawCode(page, F::QRCode, payload, QRect(40, 60, 200, 200));
    page = test::drawCode(page, F::QRCode, payload, QRect(380, 60, 200, 200));
    const QList<BarcodeReader::Code> codes = BarcodeReader::read(page);
    ASSERT_EQ(codes.size(), 1);
    EXPECT_EQ(codes.first().payload, payload);
    EXPECT_TRUE(codes.first().isMatrix);
}

TEST(BarcodeReader, MatrixSymbologiesAreMatrixAndLinearOnesAreNot)
{
    const struct
    {
        const char *name;
        F format;
        QSize size;
        bool isMatrix;
    } cases[] = {
        {"Aztec", F::Aztec, {200, 200}, true},
        {"Data Matrix", F::DataMatrix, {200, 200}, true},
        {"PDF417", F::PDF417, {400, 160}, true},
        {"Code 128", F::Code128, {420, 120}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString payload = QStringLiteral("QUILLO-%1").arg(QString::fromLatin1(c.name).remove(u' '));
        // Off the middle: the reader looks for Aztec and Data Matrix codes from there out.
        const QImage page = test::drawCode(test::whitePage(QSize(800, 600)), c.format, payload,
                                           QRect(QPoint(40, 40), c.size));
        const QList<BarcodeReader::Code> codes = BarcodeReader::read(page);
        ASSERT_EQ(codes.size(), 1);
        EXPECT_EQ(codes.first().payload, payload);
        EXPECT_EQ(codes.first().isMatrix, c.isMatrix);
    }
}

TEST(BarcodeReader, CodesComeInReadingOrderWhereverTheyAre)
{
    QImage page = test::whitePage(QSize(720, 580));
    // The second row's code is given first and sits left; the first row's right code a little lower.
    page = test::drawCode(page, F::QRCode, QStringLiteral("third"), QRect(40, 340, 180, 180));
    page = test::drawCode(page, F::QRCode, QStringLiteral("second"), QRect(460, 48, 180, 180));
    page = test::drawCode(page, F::DataMatrix, QStringLiteral("first"), QRect(40, 40, 180, 180));
    QStringList payloads;
    for (const BarcodeReader::Code &code : BarcodeReader::read(page))
        payloads << code.payload;
    EXPECT_EQ(payloads,
              (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
}

TEST(BarcodeReader, OrderingDropsEmptyAndRepeatedPayloadsExactly)
{
    const QList<BarcodeReader::Observation> observations{
        {QStringLiteral("b"), true, QRectF(0.5, 0.1, 0.1, 0.1)},
        {QString(), true, QRectF(0.0, 0.0, 0.1, 0.1)},
        {QStringLiteral("a"), false, QRectF(0.1, 0.115, 0.1, 0.1)},
        {QStringLiteral("b "), true, QRectF(0.1, 0.5, 0.1, 0.1)},
        {QStringLiteral("b"), false, QRectF(0.3, 0.5, 0.1, 0.1)},
    };
    const QList<BarcodeReader::Code> codes = BarcodeReader::ordered(observations);
    ASSERT_EQ(codes.size(), 3);
    EXPECT_EQ(codes[0].payload, QStringLiteral("a")) << "0.015 apart is one row: left first";
    EXPECT_EQ(codes[1].payload, QStringLiteral("b"));
    EXPECT_TRUE(codes[1].isMatrix) << "the first of a payload is kept";
    EXPECT_EQ(codes[2].payload, QStringLiteral("b ")) << "a trailing space makes another payload";
}

TEST(BarcodeReader, NoCodeOrNoImageIsAnEmptyList)
{
    EXPECT_TRUE(BarcodeReader::read(test::whitePage(QSize(200, 100))).isEmpty());
    EXPECT_TRUE(BarcodeReader::read(QImage()).isEmpty());
}

} // namespace
} // namespace quillo
