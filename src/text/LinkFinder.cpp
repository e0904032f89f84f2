// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/LinkFinder.h"

#include <QRegularExpression>

namespace quillo {

namespace {

const QRegularExpression &linkPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"((?<web>\bhttps?://[^\s<>"'`]+)|(?<www>\bwww\.[^\s<>"'`]+\.[^\s<>"'`]+))"
                       R"(|(?<mail>\b[A-Za-z0-9._%+\-]+@[A-Za-z0-9\-]+(?:\.[A-Za-z0-9\-]+)*\.[A-Za-z]{2,}))"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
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
    QRegularExpressionMatchIterator it = linkPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        QUrl url;
        if (const QString web = match.captured(u"web"); !web.isEmpty())
            url = QUrl(withoutTrailingPunctuation(web), QUrl::StrictMode);
        else if (const QString www = match.captured(u"www"); !www.isEmpty())
            url = QUrl(QStringLiteral("http://") + withoutTrailingPunctuation(www), QUrl::StrictMode);
        else
            url = QUrl(QStringLiteral("mailto:") + match.captured(u"mail"), QUrl::StrictMode);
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
    if (scheme == u"http" || scheme == u"https")
        return !url.host().isEmpty();
    return scheme == u"mailto" && url.path().contains(u'@');
}

} // namespace quillo
