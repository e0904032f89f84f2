// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClaudeUsage.h"
#include "services/ClaudeError.h"
#include "services/ClaudeTier.h"

#include <QFuture>
#include <QJsonArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

namespace quillo {

// A successful answer: its content blocks in index order, and the quota figures of its headers.
struct ClaudeAnswer
{
    QJsonArray blocks;
    std::optional<ClaudeUsage> headerUsage;
};

using ClaudeOutcome = std::variant<ClaudeAnswer, ClaudeError>;

// One question on its way: text fragments arrive in order, then the outcome once. Cancelling stops it
// quietly (no outcome). It deletes itself once it has ended.
class ClaudeAsk : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    virtual void cancel() = 0;

signals:
    void textArrived(const QString &fragment);
    void finished(const ClaudeOutcome &outcome);
};

// The maker's Ask Claude service as the conversation model uses it; tests pass a double.
class ClaudeApi
{
public:
    virtual ~ClaudeApi() = default;
    // False when this build has no address for the maker's server.
    virtual bool hasServer() const { return true; }
    // The quota, none on any failure. Never fails.
    virtual QFuture<std::optional<ClaudeUsage>> fetchUsage() = 0;
    // Sends the messages; the ask belongs to parent until it ends.
    virtual ClaudeAsk *ask(const QJsonArray &messages, ClaudeTier tier, QObject *parent) = 0;
};

} // namespace quillo
