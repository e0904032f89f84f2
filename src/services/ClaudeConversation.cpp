// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/ClaudeConversation.h"

namespace quillo {

namespace {

QJsonObject textBlock(const QString &text)
{
    return {{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), text}};
}

QJsonObject message(const QString &role, const QJsonArray &content)
{
    return {{QStringLiteral("role"), role}, {QStringLiteral("content"), content}};
}

} // namespace

void ClaudeConversation::addFirstQuestion(const QJsonObject &imageBlock, const QString &text)
{
    m_messages = QJsonArray{message(QStringLiteral("user"), QJsonArray{imageBlock, textBlock(text)})};
}

void ClaudeConversation::addQuestion(const QString &text)
{
    m_messages.append(message(QStringLiteral("user"), QJsonArray{textBlock(text)}));
}

void ClaudeConversation::dropUnansweredQuestion()
{
    if (!m_messages.isEmpty() && !m_messages.last().toObject().isEmpty() && lastRole() == u"user")
        m_messages.removeLast();
}

std::optional<QJsonObject> ClaudeConversation::dropLastAnswer()
{
    if (m_messages.isEmpty() || lastRole() != u"assistant")
        return std::nullopt;
    const QJsonObject last = m_messages.last().toObject();
    m_messages.removeLast();
    return last;
}

void ClaudeConversation::addAnswer(const QJsonArray &blocks)
{
    m_messages.append(message(QStringLiteral("assistant"), blocks));
}

QString ClaudeConversation::lastRole() const
{
    return m_messages.last().toObject().value(QLatin1StringView("role")).toString();
}

} // namespace quillo
