// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextFixtures.h"

#include "text/BarcodeReader.h"
#include "text/ImageScan.h"
#include "text/Redaction.h"
#include "text/SecretDetector.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace quillo {
namespace {

// A page with a key and an address, a face and a QR code: one scan finds in it what each finder finds on
// its own, on colour and grey pictures alike, and redaction takes its regions from that one scan.
TEST(ImageScan, OneScanFindsWhatEachFinderFindsAlone)
{
    QImage page =
        test::renderText(QSize(760, 420),
                         {{QStringLiteral("GITHUB_TOKEN=ghp_R7mQ2xKv9LpW4sTn8YbZ3cHd6FjGu1AeN5oI"), {20, 40}},
                          {QStringLiteral("Write to jane.doe@example.com"), {20, 80}}},
                         QStringLiteral("DejaVu Sans Mono"), 16);
    {
        QPainter painter(&page);
        painter.fillRect(QRect(20, 120, 200, 200), QColor(200, 210, 220));
        test::drawFace(painter, QPointF(20, 120), 100);
    }
    page = test::drawCode(page, ZXing::BarcodeFormat::QRCode, QStringLiteral("https://example.com"),
                          QRect(480, 160, 200, 200));
    const auto all = SecretDetector::Categories::fromInt(63);

    const QList<SecretDetector::Match> secrets = SecretDetector::detect(page, all);
    const QList<QRectF> faces = SecretDetector::detectFaces(page);
    const QList<BarcodeReader::Code> codes = BarcodeReader::read(page);
    ASSERT_EQ(faces.size(), 1);
    ASSERT_EQ(codes.size(), 1);
    QStringList kinds;
    for (const SecretDetector::Match &match : secrets)
        kinds << match.kind;
    ASSERT_TRUE(kinds.contains(QStringLiteral("GitHub token")) && kinds.contains(QStringLiteral("Email")))
        << kinds.join(u',').toStdString();

    ImageScan::Request request;
    request.text = SecretDetector::engineOptions();
    request.faces = true;
    request.codes = true;
    for (const QImage &picture : {page, page.convertToFormat(QImage::Format_Grayscale8)}) {
        SCOPED_TRACE(picture.format());
        const ImageScan::Findings found = ImageScan::run(picture, request);
        ASSERT_TRUE(found.lines);
        EXPECT_EQ(SecretDetector::matchLines(*found.lines, all), secrets);
        EXPECT_EQ(found.faces, faces);
        ASSERT_EQ(found.codes.size(), 1);
        EXPECT_EQ(found.codes.first().payload, codes.first().payload);
    }

    QList<SecretDetector::Match> expected = secrets;
    expected.append({QStringLiteral("Face"), faces.first()});
    EXPECT_EQ(Redaction::regionsIn(page, {all, true}), expected);

    const ImageScan::Findings nothingAsked = ImageScan::run(page, {});
    EXPECT_FALSE(nothingAsked.lines);
    EXPECT_TRUE(nothingAsked.faces.isEmpty() && nothingAsked.codes.isEmpty());
}

} // namespace
} // namespace quillo
