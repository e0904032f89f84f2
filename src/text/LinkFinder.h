// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace quillo {

// Links in text read off the screen, which is outside input: only web and mail links are ever offered, so
// nothing else (file:, custom handlers) reaches the desktop's URL handler. Pure.
class LinkFinder
{
public:
    LinkFinder() = delete;

    // The first link in text, by position: an http or https address, a "www." name (as http), or an
    // e-mail address (as mailto); trailing punctuation is not part of it.
    static std::optional<QUrl> firstLink(const QString &text);
    // A code's payload as a link: the whole payload, trimmed, when it is an http or https address with a
    // host (any letter case in the scheme).
    static std::optional<QUrl> linkFromPayload(const QString &payload);
    // Whether a link may be handed to the desktop: http or https with a host, or mailto with an address.
    static bool isOpenable(const QUrl &url);
};

} // namespace quillo
