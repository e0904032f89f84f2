// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/ApiReply.h"
#include "services/ClaudeApi.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>

#include <optional>

namespace quillo {

class AccountKeyStore;
class ApiClient;

// The client of the maker's Ask Claude relay: the quota ("ai/usage") and questions ("ai/ask") whose
// answers stream back as server-sent events. Every request carries the machine identifier and, when one is
// stored, the account key, kept by the key store shared with the uploads (one keyring read, and a key
// saved a moment ago counts).
// Nothing of a request or an answer is logged. Main thread only.
class ClaudeClient : public QObject, public ClaudeApi
{
    Q_OBJECT

public:
    static constexpr int usageTimeoutMs = 15'000;
    static constexpr int askTimeoutMs = 600'000;

    using Headers = QList<QPair<QByteArray, QByteArray>>;

    ClaudeClient(ApiClient &api, AccountKeyStore &accountKey, QObject *parent = nullptr);

    bool hasServer() const override;
    QFuture<std::optional<ClaudeUsage>> fetchUsage() override;
    ClaudeAsk *ask(const QJsonArray &messages, ClaudeTier tier, QObject *parent) override;

    // "machine" and, only when there is a key, "key".
    static QJsonObject requestFields(const QString &machine, const std::optional<QString> &key);
    static std::optional<ClaudeUsage> parseUsage(const QJsonObject &object);
    static std::optional<ClaudeUsage> usageFromReply(const ApiReply &reply);
    static std::optional<ClaudeUsage> usageFromHeaders(const Headers &headers);
    static ClaudeError errorFromBody(int status, const QJsonObject &object);
    // An optional sign and decimal digits, nothing else, within 64 bits.
    static std::optional<qint64> strictInteger(const QByteArray &text);
    // Full date, "T", time and zone designator, no fractional seconds.
    static std::optional<QDateTime> parseResetDate(const QString &text);

private:
    QFuture<std::optional<QString>> readKey();

    ApiClient &m_api;
    AccountKeyStore &m_accountKey;
};

} // namespace quillo
