// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/ClaudeError.h"
#include "services/SseLineReader.h"

#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <variant>

namespace quillo {

// Reads the server-sent events of one answer as they arrive: every "data:" line is one JSON event; the
// content blocks are assembled from their start and delta events, and each text fragment is handed on at
// once. Lines that are not events, events of other kinds and malformed ones are skipped. The stream is
// bounded: a line over SseLineReader::maxLineBytes or an answer over maxAnswerBytes fails it. An answer is
// whole only once "message_stop" arrived; one that ends before is interrupted, whatever it holds.
class ClaudeStream
{
public:
    static constexpr qint64 maxAnswerBytes = 32 * 1024 * 1024;
    using OnText = std::function<void(const QString &)>;
    // The blocks in ascending index, or why the answer failed.
    using Outcome = std::variant<QJsonArray, ClaudeError>;

    explicit ClaudeStream(OnText onText);

    // Reads one chunk of the body; a failure ends the stream (an error event, or too much).
    std::optional<ClaudeError> feed(QByteArrayView chunk);
    // The stream ended: the blocks, or the refusal.
    Outcome finish();

    // One event line, as feed hands it on (for tests of single events).
    std::optional<ClaudeError> readLine(QByteArrayView line);

private:
    struct Block
    {
        QJsonObject received;
        // Accumulated apart from the object, so that a long answer is not copied at every fragment.
        std::optional<QString> text, thinking, signature;
        std::optional<QJsonArray> citations;
        QJsonObject assembled() const;
    };

    void readEvent(const QJsonObject &event);
    void readStart(const QJsonObject &event);
    void readDelta(const QJsonObject &event);
    void readMessageDelta(const QJsonObject &event);
    QJsonArray blocks() const;

    OnText m_onText;
    SseLineReader m_lines;
    qint64 m_received = 0;
    std::map<qint64, Block> m_blocks;
    std::optional<QString> m_stopReason;
    bool m_complete = false;
    QString m_explanation;
    std::optional<ClaudeError> m_failure;
};

} // namespace quillo
