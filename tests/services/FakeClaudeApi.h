// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/ClaudeApi.h"

#include <QList>
#include <QPointer>

namespace quillo::test {

// An ask the test drives: fragments and the outcome go out when the test says.
class FakeClaudeAsk final : public ClaudeAsk
{
public:
    using ClaudeAsk::ClaudeAsk;

    void cancel() override
    {
        cancelled = true;
        deleteLater();
    }
    void text(const QString &fragment) { emit textArrived(fragment); }
    void finish(const ClaudeOutcome &outcome)
    {
        emit finished(outcome);
        deleteLater();
    }

    bool cancelled = false;
};

// Records every ask with the messages and tier it was given; the quota answers usageAnswer at once.
class FakeClaudeApi final : public ClaudeApi
{
public:
    struct Sent
    {
        QJsonArray messages;
        ClaudeTier tier;
        QPointer<FakeClaudeAsk> ask;
    };

    QFuture<std::optional<ClaudeUsage>> fetchUsage() override
    {
        ++usageFetches;
        return QtFuture::makeReadyFuture(usageAnswer);
    }
    ClaudeAsk *ask(const QJsonArray &messages, ClaudeTier tier, QObject *parent) override
    {
        auto *ask = new FakeClaudeAsk(parent);
        sent.append({messages, tier, ask});
        return ask;
    }

    FakeClaudeAsk &last() { return *sent.last().ask; }

    QList<Sent> sent;
    std::optional<ClaudeUsage> usageAnswer;
    int usageFetches = 0;
};

} // namespace quillo::test
