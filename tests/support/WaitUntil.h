// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Waiting for something observable with GoogleTest doing the judging. QtTest's QTRY_* macros report to a
// logger that a GoogleTest program never reads, so their failures pass silently; these fail the test.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace quillo::test {

// Long enough for a heavily loaded machine (a large decode took over 10 s with the suite run 24 times at
// once); a passing wait ends as soon as its condition holds. Only the helper's own test shortens it.
inline int defaultWaitMs = 30000;

// Runs the event loop (deferred deletes included) until condition() holds; false once timeoutMs passed.
template <typename Condition> bool waitUntil(Condition condition, int timeoutMs = defaultWaitMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Equality as the eventual checks mean it: floating-point values that differ only by rounding are equal,
// as an animation that lands on its target computes it.
template <typename A, typename B> bool sameValue(const A &a, const B &b)
{
    if constexpr (std::is_floating_point_v<A> || std::is_floating_point_v<B>) {
        const double x = double(a), y = double(b);
        return std::abs(x - y) <= 1e-12 * std::max({1.0, std::abs(x), std::abs(y)});
    } else {
        return a == b;
    }
}

} // namespace quillo::test

// Waits up to defaultWaitMs for the condition or equality, then judges it with the GoogleTest assertion of
// the same name, so that a timeout fails with the values it saw; more text can be streamed in with <<.
#define QUILLO_EVENTUALLY_(predicate, assertion)                                                             \
    switch (0)                                                                                               \
    case 0:                                                                                                  \
    default:                                                                                                 \
        if (::quillo::test::waitUntil([&] { return bool(predicate); })) {                                    \
        } else                                                                                               \
            assertion << "(still after waiting " << ::quillo::test::defaultWaitMs << " ms) "

#define EXPECT_EVENTUALLY_TRUE(condition) QUILLO_EVENTUALLY_(condition, EXPECT_TRUE(condition))
#define ASSERT_EVENTUALLY_TRUE(condition) QUILLO_EVENTUALLY_(condition, ASSERT_TRUE(condition))
#define EXPECT_EVENTUALLY_EQ(actual, expected)                                                               \
    QUILLO_EVENTUALLY_(::quillo::test::sameValue((actual), (expected)), EXPECT_EQ(actual, expected))
#define ASSERT_EVENTUALLY_EQ(actual, expected)                                                               \
    QUILLO_EVENTUALLY_(::quillo::test::sameValue((actual), (expected)), ASSERT_EQ(actual, expected))
