// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Preferences.h"
#include "delivery/DeliveryTestSupport.h"
#include "delivery/PinController.h"
#include "history/HistoryRecordCodec.h"
#include "history/HistoryStore.h"

using namespace quillo;
using namespace quillo::test;

namespace {

// The pins and the real history store: the item's record carries the mark while a pin of it is open.
class HistoryPins : public QuickAccessFixture
{
protected:
    bool pinnedOnDisk(const QUuid &id)
    {
        history.flush();
        QFile meta(dir.filePath(QStringLiteral("History/")) + HistoryRecordCodec::canonicalUuid(id) +
                   QStringLiteral("/meta.json"));
        EXPECT_TRUE(meta.open(QIODevice::ReadOnly));
        const Result<HistoryItem> item = HistoryRecordCodec::decode(meta.readAll());
        EXPECT_TRUE(item);
        return item && item->pinned;
    }

    Preferences prefs{store};
    HistoryStore history{{.prefs = prefs, .root = dir.filePath(QStringLiteral("History"))}};
};

} // namespace

TEST_F(HistoryPins, anItemIsMarkedWhileAPinOfItIsOpenAndNotAfterQuitting)
{
    ASSERT_TRUE(eventually([&] { return history.isLoaded(); }));
    QImage image(80, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::darkCyan);
    const auto result = CaptureResult::create(image, 1, CaptureResult::Kind::area);
    history.add(result);
    PinController pins({preferences, pipeline, editor, scheduler, *windowSystem}, history, displays);
    EXPECT_FALSE(pinnedOnDisk(result->id()));

    pins.openPin(image, std::nullopt, 1, result->id());
    pins.openPin(image, std::nullopt, 1, result->id());
    EXPECT_TRUE(pinnedOnDisk(result->id()));
    pins.pins().first()->closePin();
    ASSERT_TRUE(eventually([&] { return pins.pins().size() == 1; }));
    EXPECT_TRUE(pinnedOnDisk(result->id())) << "the other pin still shows it";
    pins.pins().first()->closePin();
    ASSERT_TRUE(eventually([&] { return pins.pins().isEmpty(); }));
    EXPECT_FALSE(pinnedOnDisk(result->id()));

    pins.openPin(image, std::nullopt, 1, result->id());
    EXPECT_EQ(history.pinnedItems(), QList<QUuid>{result->id()});
    pins.releaseMarks();
    EXPECT_FALSE(pinnedOnDisk(result->id()));
}
