// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace quillo {

// The messages sent with every question about one image: the first question carries the image block,
// later ones only their text, and each answer goes back exactly as its blocks were assembled.
class ClaudeConversation
{
public:
    const QJsonArray &messages() const { return m_messages; }
    bool isEmpty() const { return m_messages.isEmpty(); }

    // Replaces every message with the first question: the image block, then the text.
    void addFirstQuestion(const QJsonObject &imageBlock, const QString &text);
    void addQuestion(const QString &text);
    // Removes the last message when it is a question.
    void dropUnansweredQuestion();
    // Removes and answers the last message when it is an answer; none otherwise.
    std::optional<QJsonObject> dropLastAnswer();
    void addAnswer(const QJsonArray &blocks);
    void append(const QJsonObject &message) { m_messages.append(message); }

private:
    QString lastRole() const;

    QJsonArray m_messages;
};

} // namespace quillo
