// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/ClaudeError.h"

#include "core/MakerServer.h"

#include <QCoreApplication>

namespace quillo {

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("ClaudeError", text);
}
} // namespace

ClaudeError ClaudeError::limitReached(std::optional<ClaudeUsage> figures)
{
    return {Kind::limitReached, std::move(figures), 0, {}};
}

ClaudeError ClaudeError::http(int status, QString message)
{
    return {Kind::http, std::nullopt, status, std::move(message)};
}

ClaudeError ClaudeError::refused(QString explanation)
{
    return {Kind::refused, std::nullopt, 0, std::move(explanation)};
}

ClaudeError ClaudeError::busy()
{
    return {Kind::busy, std::nullopt, 0, {}};
}

ClaudeError ClaudeError::offline()
{
    return {Kind::offline, std::nullopt, 0, {}};
}

ClaudeError ClaudeError::noServer()
{
    return {Kind::noServer, std::nullopt, 0, {}};
}

ClaudeError ClaudeError::interrupted()
{
    return {Kind::interrupted, std::nullopt, 0, {}};
}

ClaudeError ClaudeError::stopped()
{
    return {Kind::stopped, std::nullopt, 0, {}};
}

ClaudeError ClaudeError::keyRefused(int status)
{
    return {Kind::keyRefused, std::nullopt, status, {}};
}

QString ClaudeError::description() const
{
    switch (kind) {
    case Kind::limitReached: {
        if (!usage || usage->allowance == 0)
            return tr("You're out of Ask Claude questions.");
        QString text = tr("You've used this month's %1 questions.").arg(usage->allowance);
        if (usage->resetsAt)
            text += tr(" They reset on %1.").arg(ClaudeUsage::resetDateText(*usage->resetsAt));
        return text;
    }
    case Kind::http:
        if (message.isEmpty())
            return tr("Ask Claude failed (%1).").arg(status);
        return tr("Ask Claude failed (%1): %2").arg(status).arg(message);
    case Kind::refused:
        if (message.isEmpty())
            return tr("Claude declined this request.");
        return tr("Claude declined this request: %1").arg(message);
    case Kind::busy:
        return tr("Claude is busy right now. Try again in a moment; this question wasn't counted.");
    case Kind::interrupted:
        return tr("The answer was cut off: the connection closed before Claude finished.");
    case Kind::stopped:
        return tr("You stopped this answer.");
    case Kind::keyRefused:
        return tr("The Quillo server didn't accept your account key (%1). Add or correct it in Settings › "
                  "Claude, under Account key.")
            .arg(status);
    case Kind::noServer:
        return MakerServer::missingText();
    case Kind::offline:
        break;
    }
    return tr("Couldn't reach the Quillo server. Check your connection and try again.");
}

} // namespace quillo
