// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/WaitUntil.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest-spi.h>

namespace quillo::test {
namespace {

// The eventual checks must fail through GoogleTest when their condition never comes true, with the
// values they saw, or every test that relies on them passes whatever the product does.
class WaitUntilTest : public ::testing::Test
{
protected:
    void SetUp() override { defaultWaitMs = 50; }
    void TearDown() override { defaultWaitMs = m_saved; }

private:
    int m_saved = defaultWaitMs;
};

TEST_F(WaitUntilTest, AConditionThatNeverHoldsFailsWithWhatItSaw)
{
    const double magnification = 0.967;
    EXPECT_NONFATAL_FAILURE(EXPECT_EVENTUALLY_EQ(magnification, 1.0), "0.967");
    EXPECT_NONFATAL_FAILURE(EXPECT_EVENTUALLY_TRUE(magnification > 1) << "zoomed in", "zoomed in");
    EXPECT_FATAL_FAILURE(ASSERT_EVENTUALLY_EQ(2 + 2, 5), "still after waiting 50 ms");
    EXPECT_FATAL_FAILURE(ASSERT_EVENTUALLY_TRUE(false), "false");
}

TEST_F(WaitUntilTest, WaitsForTheEventLoopToBringTheValue)
{
    defaultWaitMs = 5000;
    int value = 0;
    QTimer::singleShot(20, [&value] { value = 1; });
    EXPECT_EVENTUALLY_EQ(value, 1);

    double rounded = 0;
    QTimer::singleShot(0, [&rounded] { rounded = 0.1 + 0.2; });
    EXPECT_EVENTUALLY_EQ(rounded, 0.3) << "differing only by rounding";

    auto *object = new QObject;
    QPointer<QObject> watched(object);
    object->deleteLater();
    EXPECT_EVENTUALLY_TRUE(watched.isNull()) << "deferred deletes run while waiting";
}

} // namespace
} // namespace quillo::test
