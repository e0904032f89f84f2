// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/ClaudeStream.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace quillo {

namespace {

std::optional<qint64> integerOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (std::floor(number) != number || std::abs(number) > 9007199254740992.0)
        return std::nullopt;
    return static_cast<qint64>(number);
}

QString textOf(const QJsonValue &value)
{
    return value.isString() ? value.toString() : QString();
}

// A field accumulated from deltas starts from what the block's start event carried.
QString &started(std::optional<QString> &field, const QJsonObject &received, QLatin1StringView key)
{
    if (!field)
        field = textOf(received.value(key));
    return *field;
}

QByteArrayView trimmedSpacesAndTabs(QByteArrayView bytes)
{
    qsizetype begin = 0, end = bytes.size();
    while (begin < end && (bytes[begin] == ' ' || bytes[begin] == '\t'))
        ++begin;
    while (end > begin && (bytes[end - 1] == ' ' || bytes[end - 1] == '\t'))
        --end;
    return bytes.sliced(begin, end - begin);
}

ClaudeError tooLong()
{
    return ClaudeError::http(0, QCoreApplication::translate("ClaudeStream", "The answer was too long."));
}

} // namespace

ClaudeStream::ClaudeStream(OnText onText) : m_onText(std::move(onText)) {}

std::optional<ClaudeError> ClaudeStream::feed(QByteArrayView chunk)
{
    if (m_failure)
        return m_failure;
    m_received += chunk.size();
    if (m_received > maxAnswerBytes)
        return m_failure = tooLong();
    m_lines.feed(chunk, [this](QByteArrayView line) { return !readLine(line); });
    if (m_lines.tooLong())
        m_failure = tooLong();
    return m_failure;
}

ClaudeStream::Outcome ClaudeStream::finish()
{
    if (!m_failure)
        m_lines.finish([this](QByteArrayView line) { return !readLine(line); });
    if (m_failure)
        return *m_failure;
    if (m_stopReason == u"refusal")
        return ClaudeError::refused(m_explanation);
    if (!m_complete)
        return ClaudeError::interrupted();
    return blocks();
}

std::optional<ClaudeError> ClaudeStream::readLine(QByteArrayView line)
{
    if (m_failure)
        return m_failure;
    if (!line.startsWith("data:"))
        return std::nullopt;
    const QByteArrayView payload = trimmedSpacesAndTabs(line.sliced(5));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(payload.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    readEvent(document.object());
    return m_failure;
}

void ClaudeStream::readEvent(const QJsonObject &event)
{
    const QJsonValue type = event.value(QLatin1StringView("type"));
    if (!type.isString())
        return;
    const QString name = type.toString();
    if (name == u"content_block_start") {
        readStart(event);
    } else if (name == u"content_block_delta") {
        readDelta(event);
    } else if (name == u"message_delta") {
        readMessageDelta(event);
    } else if (name == u"message_stop") {
        m_complete = true;
    } else if (name == u"error") {
        const QJsonValue message =
            event.value(QLatin1StringView("error")).toObject().value(QLatin1StringView("message"));
        m_failure =
            ClaudeError::http(500, message.isString() ? message.toString() : QStringLiteral("stream error"));
    }
}

void ClaudeStream::readStart(const QJsonObject &event)
{
    const std::optional<qint64> index = integerOf(event.value(QLatin1StringView("index")));
    const QJsonValue block = event.value(QLatin1StringView("content_block"));
    if (!index || !block.isObject())
        return;
    m_blocks[*index] = Block{block.toObject(), {}, {}, {}, {}};
}

void ClaudeStream::readDelta(const QJsonObject &event)
{
    const std::optional<qint64> index = integerOf(event.value(QLatin1StringView("index")));
    const QJsonValue deltaValue = event.value(QLatin1StringView("delta"));
    if (!index || !deltaValue.isObject())
        return;
    const QJsonObject delta = deltaValue.toObject();
    const QJsonValue kind = delta.value(QLatin1StringView("type"));
    if (!kind.isString())
        return;
    Block &block = m_blocks[*index];
    const QString type = kind.toString();
    if (type == u"text_delta") {
        const QString fragment = textOf(delta.value(QLatin1StringView("text")));
        started(block.text, block.received, QLatin1StringView("text")) += fragment;
        if (m_onText)
            m_onText(fragment);
    } else if (type == u"thinking_delta") {
        started(block.thinking, block.received, QLatin1StringView("thinking")) +=
            textOf(delta.value(QLatin1StringView("thinking")));
    } else if (type == u"signature_delta") {
        started(block.signature, block.received, QLatin1StringView("signature")) +=
            textOf(delta.value(QLatin1StringView("signature")));
    } else if (type == u"citations_delta" && delta.contains(QLatin1StringView("citation"))) {
        if (!block.citations)
            block.citations = block.received.value(QLatin1StringView("citations")).toArray();
        block.citations->append(delta.value(QLatin1StringView("citation")));
    }
}

void ClaudeStream::readMessageDelta(const QJsonObject &event)
{
    const QJsonValue deltaValue = event.value(QLatin1StringView("delta"));
    if (!deltaValue.isObject())
        return;
    const QJsonObject delta = deltaValue.toObject();
    const QJsonValue reason = delta.value(QLatin1StringView("stop_reason"));
    if (reason.isString())
        m_stopReason = reason.toString();
    const QJsonValue details = delta.value(QLatin1StringView("stop_details"));
    if (details.isObject())
        m_explanation = textOf(details.toObject().value(QLatin1StringView("explanation")));
}

QJsonObject ClaudeStream::Block::assembled() const
{
    QJsonObject block = received;
    if (text)
        block.insert(QLatin1StringView("text"), *text);
    if (thinking)
        block.insert(QLatin1StringView("thinking"), *thinking);
    if (signature)
        block.insert(QLatin1StringView("signature"), *signature);
    if (citations)
        block.insert(QLatin1StringView("citations"), *citations);
    return block;
}

QJsonArray ClaudeStream::blocks() const
{
    QJsonArray ordered;
    for (const auto &[index, block] : m_blocks)
        ordered.append(block.assembled());
    return ordered;
}

} // namespace quillo
