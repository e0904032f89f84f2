// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace quillo {

// Links in text read off the screen, which is outside input: only web links are ever offered, so nothing
// else (mail, file:, custom handlers) reaches the desktop's URL handler. Pure.
class LinkFinder
{
public:
    LinkFinder() = delete;

    // The first link in text, by position: an http or https address or a "www." name (as http); trailing
    // punctuation is not part of it, and a space the text engine put after a full stop inside it is not
    // either.
    static std::optional<QUrl> firstLink(const QString &text);
    // A code's payload as a link: the whole payload, trimmed, when it is an http or https address with a
    // host (any letter case in the scheme).
    static std::optional<QUrl> linkFromPayload(const QString &payload);
    // Whether a link may be handed to the desktop: http or https with a host.
    static bool isOpenable(const QUrl &url);
};

} // namespace quillo
