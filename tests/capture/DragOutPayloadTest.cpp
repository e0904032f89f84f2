// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/DragOutPayload.h"

#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace quillo;

namespace {

std::unique_ptr<CaptureMimeData> built(const QImage &image, const QUrl &file, QObject &context)
{
    std::unique_ptr<CaptureMimeData> data;
    DragOutPayload::build(image, 2, file, &context,
                          [&data](std::unique_ptr<CaptureMimeData> made) { data = std::move(made); });
    EXPECT_TRUE(QTest::qWaitFor([&data] { return data != nullptr; }));
    return data;
}

TEST(DragOutPayloadTest, offersTheFileAndTheImageAsPng)
{
    QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(10, 200, 90));
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/somewhere/shot.png"));
    QObject context;
    const std::unique_ptr<CaptureMimeData> data = built(image, file, context);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->urls(), QList<QUrl>{file});
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(data->data(CaptureMimeData::pngType), "PNG"));
    EXPECT_EQ(decoded.size(), image.size());
    EXPECT_EQ(decoded.pixelColor(20, 15), QColor(10, 200, 90));
}

TEST(DragOutPayloadTest, anImageThatCannotBeEncodedLeavesTheFileAlone)
{
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/somewhere/shot.png"));
    QObject context;
    const std::unique_ptr<CaptureMimeData> data = built(QImage(), file, context);
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->hasFormat(CaptureMimeData::pngType));
    EXPECT_EQ(data->urls(), QList<QUrl>{file});
}

TEST(DragOutPayloadTest, nothingArrivesOnceTheContextIsGone)
{
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    bool called = false;
    auto *context = new QObject;
    DragOutPayload::build(image, 1, QUrl(), context,
                          [&called](std::unique_ptr<CaptureMimeData>) { called = true; });
    delete context;
    QTest::qWait(0);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

} // namespace
