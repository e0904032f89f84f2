// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/SafeLink.h"

namespace quillo::SafeLink {

std::optional<QUrl> fromText(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    if (url.scheme() != u"http" && url.scheme() != u"https")
        return std::nullopt;
    return url;
}

std::optional<QUrl> fromJson(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return fromText(value.toString());
}

} // namespace quillo::SafeLink
