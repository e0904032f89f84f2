// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The server-sent events the maker's server streams for an answer, for the stand-in server and the tests.
#include "support/FakeApiServer.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace quillo::test::ClaudeEvents {

inline QByteArray event(const QJsonObject &object)
{
    return "data: " + QJsonDocument(object).toJson(QJsonDocument::Compact) + "\n\n";
}

inline QByteArray textBlockStart(int index)
{
    return event({{"type", "content_block_start"},
                  {"index", index},
                  {"content_block", QJsonObject{{"type", "text"}, {"text", ""}}}});
}

inline QByteArray textDelta(int index, const QString &text)
{
    return event({{"type", "content_block_delta"},
                  {"index", index},
                  {"delta", QJsonObject{{"type", "text_delta"}, {"text", text}}}});
}

inline QByteArray stop(const QString &reason)
{
    return event({{"type", "message_delta"}, {"delta", QJsonObject{{"stop_reason", reason}}}});
}

// A whole answer of one text block, its text cut into fragments of fragmentChars characters, framed by the
// events around it: a ping, a comment line, event-name lines and the closing [DONE].
inline QByteArray answer(const QString &text, int fragmentChars)
{
    QByteArray out = "event: message_start\n" + event({{"type", "message_start"}}) + ": keep-alive\n\n" +
                     event({{"type", "ping"}}) + textBlockStart(0);
    for (qsizetype at = 0; at < text.size(); at += fragmentChars)
        out += "event: content_block_delta\n" + textDelta(0, text.mid(at, fragmentChars));
    out += event({{"type", "content_block_stop"}, {"index", 0}}) + stop(QStringLiteral("end_turn")) +
           event({{"type", "message_stop"}}) + "data: [DONE]\n\n";
    return out;
}

// The bytes cut every pieceBytes (mid-line and mid-character alike), each piece delayMs after the last.
inline QList<FakeApiServer::Piece> pieces(const QByteArray &bytes, int pieceBytes, int delayMs)
{
    QList<FakeApiServer::Piece> out;
    for (qsizetype at = 0; at < bytes.size(); at += pieceBytes)
        out.append({bytes.mid(at, pieceBytes), delayMs});
    return out;
}

// A 200 answer streaming the bytes in pieces, with the quota figures in its headers when given.
inline FakeApiServer::Response streamed(const QByteArray &bytes, int pieceBytes, int delayMs,
                                        QList<QPair<QByteArray, QByteArray>> headers = {})
{
    FakeApiServer::Response response(200, {}, "text/event-stream", std::move(headers));
    response.pieces = pieces(bytes, pieceBytes, delayMs);
    return response;
}

} // namespace quillo::test::ClaudeEvents
