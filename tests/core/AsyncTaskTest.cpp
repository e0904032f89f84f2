// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AsyncTask.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

using namespace quillo;

namespace {

// Runs job on the pool and answers what its continuation received on the main thread (none when the
// continuation never ran).
template <typename Job>
auto continuationAnswer(Job job) -> std::optional<WorkerAnswer<std::invoke_result_t<Job &>>>
{
    using Answer = WorkerAnswer<std::invoke_result_t<Job &>>;
    std::optional<Answer> answer;
    bool onMainThread = false;
    QObject context;
    thenOn(runOnWorker(std::move(job)), &context, [&](const Answer &received) {
        onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        answer = received;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000)) << "the continuation never ran";
    EXPECT_TRUE(onMainThread);
    return answer;
}

TEST(AsyncTask, AnExceptionInAJobReachesTheContinuationAsAnError)
{
    struct Case
    {
        const char *name;
        std::function<int()> job;
        std::optional<int> value; // none: an Error is expected
        const char *detail = "";  // part of the Error's detail
    };
    const Case cases[] = {
        {"a value", [] { return 42; }, 42},
        {"a standard exception", []() -> int { throw std::runtime_error("disk on fire"); }, std::nullopt,
         "disk on fire"},
        {"out of memory", []() -> int { throw std::bad_alloc(); }, std::nullopt, "bad_alloc"},
        {"something that is no exception class", []() -> int { throw 7; }, std::nullopt, "unknown exception"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Result<int>> answer = continuationAnswer(c.job);
        ASSERT_TRUE(answer) << "the continuation never ran";
        ASSERT_EQ(answer->hasValue(), c.value.has_value());
        if (c.value) {
            EXPECT_EQ(**answer, *c.value);
            continue;
        }
        EXPECT_EQ(answer->error().kind, Error::Kind::failed);
        EXPECT_FALSE(answer->error().userText.isEmpty());
        EXPECT_TRUE(answer->error().detail.contains(QLatin1String(c.detail)))
            << answer->error().detail.toStdString();
    }
}

TEST(AsyncTask, AJobWithoutAnswerOrWithItsOwnResultKeepsItsShape)
{
    const auto failedVoid = continuationAnswer([] { throw std::logic_error("half done"); });
    ASSERT_TRUE(failedVoid);
    ASSERT_FALSE(*failedVoid);
    EXPECT_TRUE(failedVoid->error().detail.contains(QLatin1String("half done")));

    // A Result is passed on as it is, not wrapped in another.
    const auto own = continuationAnswer(
        [] { return Result<QString>(Error::untranslated(Error::Kind::notFound, QStringLiteral("gone"))); });
    ASSERT_TRUE(own);
    ASSERT_FALSE(*own);
    EXPECT_EQ(own->error().kind, Error::Kind::notFound);
    EXPECT_EQ(own->error().detail, QStringLiteral("gone"));

    const auto fine = continuationAnswer([] {});
    ASSERT_TRUE(fine);
    EXPECT_TRUE(*fine);
}

} // namespace
