// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/LinkFinder.h"

#include <QRegularExpression>

namespace quillo {

namespace {

const QRegularExpression &linkPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"((?<web>\bhttps?://[^\s<>"'`]+)|(?<www>\bwww\.[^\s<>"'`]+\.[^\s<>"'`]+))"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// The text engine puts a space after a full stop in monospace text ("https://example. com/docs"). Inside a
// link, a full stop, a space and a lower-case name that goes on as a host or path (followed by "/", ".",
// ":", "?", "#" or the end) is one name; a sentence after a link ("example.org. then") is left alone.
QString withLinkBreaksJoined(const QString &text)
{
    static const QRegularExpression broken(
        QStringLiteral(R"((?:\bhttps?://|\bwww\.)[^\s<>"'`]*\.\K (?=[a-z0-9\-]+(?:[/.:?#]|$)))"),
        QRegularExpression::CaseInsensitiveOption);
    QString joined = text;
    for (QRegularExpressionMatch match = broken.match(joined); match.hasMatch();
         match = broken.match(joined, match.capturedStart(0)))
        joined.remove(match.capturedStart(0), 1);
    return joined;
}

QString withoutTrailingPunctuation(QString link)
{
    static const QString trailing = QStringLiteral(".,;:!?)]}'\"");
    while (!link.isEmpty() && trailing.contains(link.back()))
        link.chop(1);
    return link;
}

} // namespace

std::optional<QUrl> LinkFinder::firstLink(const QString &text)
{
    QRegularExpressionMatchIterator it = linkPattern().globalMatch(withLinkBreaksJoined(text));
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        QUrl url;
        if (const QString web = match.captured(u"web"); !web.isEmpty())
            url = QUrl(withoutTrailingPunctuation(web), QUrl::StrictMode);
        else
            url = QUrl(QStringLiteral("http://") + withoutTrailingPunctuation(match.captured(u"www")),
                       QUrl::StrictMode);
        if (url.isValid() && isOpenable(url))
            return url;
    }
    return std::nullopt;
}

std::optional<QUrl> LinkFinder::linkFromPayload(const QString &payload)
{
    const QUrl url(payload.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

bool LinkFinder::isOpenable(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    return (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

} // namespace quillo
