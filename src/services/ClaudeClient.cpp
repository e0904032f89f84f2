// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/ClaudeClient.h"

#include "services/AccountKeyStore.h"
#include "services/ApiClient.h"
#include "services/ClaudeNetworkAsk.h"
#include "services/MachineIdentifier.h"

#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>

#include <limits>

namespace quillo {

namespace {

std::optional<qint64> jsonInteger(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (std::floor(number) != number || std::abs(number) > 9007199254740992.0)
        return std::nullopt;
    return static_cast<qint64>(number);
}

const QByteArray *header(const ClaudeClient::Headers &headers, QByteArrayView name)
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return &value;
    }
    return nullptr;
}

std::optional<qint64> headerInteger(const ClaudeClient::Headers &headers, QByteArrayView name)
{
    const QByteArray *value = header(headers, name);
    return value ? ClaudeClient::strictInteger(*value) : std::nullopt;
}

} // namespace

ClaudeClient::ClaudeClient(ApiClient &api, AccountKeyStore &accountKey, QObject *parent)
    : QObject(parent), m_api(api), m_accountKey(accountKey)
{
}

QFuture<std::optional<QString>> ClaudeClient::readKey()
{
    return m_accountKey.currentKey().then(
        this, [](const std::optional<QString> &key) { return key && !key->isEmpty() ? key : std::nullopt; });
}

bool ClaudeClient::hasServer() const
{
    return m_api.origin().has_value();
}

QFuture<std::optional<ClaudeUsage>> ClaudeClient::fetchUsage()
{
    return readKey()
        .then(this,
              [this](const std::optional<QString> &key) {
                  QMap<QString, QString> fields{{QStringLiteral("machine"), MachineIdentifier::current()}};
                  if (key)
                      fields.insert(QStringLiteral("key"), *key);
                  return m_api.postJSON(QStringLiteral("ai/usage"), fields);
              })
        .unwrap()
        .then(this, [](const ApiReply &reply) { return usageFromReply(reply); })
        .onFailed(this, [] { return std::optional<ClaudeUsage>(); });
}

ClaudeAsk *ClaudeClient::ask(const QJsonArray &messages, ClaudeTier tier, QObject *parent)
{
    auto *ask = new ClaudeNetworkAsk(parent);
    QPointer<ClaudeNetworkAsk> guard(ask);
    readKey().then(this, [this, guard, messages, tier](const std::optional<QString> &key) {
        if (!guard || guard->isCancelled())
            return;
        QJsonObject body = requestFields(MachineIdentifier::current(), key);
        body.insert(QStringLiteral("tier"), claudeTierName(tier));
        body.insert(QStringLiteral("messages"), messages);
        guard->start(m_api.openStream(QStringLiteral("ai/ask"),
                                      QJsonDocument(body).toJson(QJsonDocument::Compact), askTimeoutMs));
    });
    return ask;
}

QJsonObject ClaudeClient::requestFields(const QString &machine, const std::optional<QString> &key)
{
    QJsonObject fields{{QStringLiteral("machine"), machine}};
    if (key)
        fields.insert(QStringLiteral("key"), *key);
    return fields;
}

std::optional<ClaudeUsage> ClaudeClient::parseUsage(const QJsonObject &object)
{
    const std::optional<qint64> allowance = jsonInteger(object.value(QLatin1StringView("allowance")));
    const std::optional<qint64> remaining = jsonInteger(object.value(QLatin1StringView("remaining")));
    if (!allowance || !remaining)
        return std::nullopt;
    ClaudeUsage usage;
    usage.allowance = *allowance;
    usage.remaining = *remaining;
    usage.credits = jsonInteger(object.value(QLatin1StringView("credits"))).value_or(0);
    const QJsonValue resets = object.value(QLatin1StringView("resetsAt"));
    if (resets.isString())
        usage.resetsAt = parseResetDate(resets.toString());
    const QJsonValue unlimited = object.value(QLatin1StringView("unlimited"));
    usage.unlimited = unlimited.isBool() && unlimited.toBool();
    return usage;
}

std::optional<ClaudeUsage> ClaudeClient::usageFromReply(const ApiReply &reply)
{
    if (reply.status != 200 || !reply.body)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*reply.body);
    if (!document.isObject())
        return std::nullopt;
    return parseUsage(document.object());
}

std::optional<ClaudeUsage> ClaudeClient::usageFromHeaders(const Headers &headers)
{
    const std::optional<qint64> remaining = headerInteger(headers, "x-ai-remaining");
    const std::optional<qint64> allowance = headerInteger(headers, "x-ai-allowance");
    if (!remaining || !allowance)
        return std::nullopt;
    ClaudeUsage usage;
    usage.remaining = *remaining;
    usage.allowance = *allowance;
    usage.credits = headerInteger(headers, "x-ai-credits").value_or(0);
    const QByteArray *unlimited = header(headers, "x-ai-unlimited");
    usage.unlimited = unlimited && *unlimited == "1";
    return usage;
}

ClaudeError ClaudeClient::errorFromBody(int status, const QJsonObject &object)
{
    if (status == 401 || status == 403)
        return ClaudeError::keyRefused(status);
    const QJsonValue error = object.value(QLatin1StringView("error"));
    if (!error.isString())
        return ClaudeError::http(status, {});
    const QString code = error.toString();
    if (code == u"limit_reached")
        return ClaudeError::limitReached(parseUsage(object));
    if (code == u"busy")
        return ClaudeError::busy();
    return ClaudeError::http(status, code);
}

std::optional<qint64> ClaudeClient::strictInteger(const QByteArray &text)
{
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        i = 1;
    }
    if (i == text.size())
        return std::nullopt;
    // Accumulated as a negative number, whose range reaches one further than the positive one.
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        const int digit = c - '0';
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    if (value == std::numeric_limits<qint64>::min())
        return std::nullopt;
    return -value;
}

std::optional<QDateTime> ClaudeClient::parseResetDate(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(Z|[+-]\d{2}:?\d{2})$)"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODate);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed.toUTC();
}

} // namespace quillo
