// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quillo {

// Why an upload brought no link, with the text the user sees. other carries a message as it came (a file
// that could not be read).
struct UploadError
{
    enum class Kind {
        http,
        refused,
        notConfigured,
        noLink,
        tooLarge,
        unsupportedType,
        storageFull,
        offline,
        noServer, // this build has no address for the maker's server
        cancelled,
        other
    };

    Kind kind = Kind::other;
    int status = 0; // http only
    QString body;   // http: the server's text; refused: the server's reason in words; other: the message

    static UploadError http(int status, const QString &body) { return {Kind::http, status, body}; }
    static UploadError refused(int status, const QString &reason) { return {Kind::refused, status, reason}; }
    static UploadError of(Kind kind) { return {kind, 0, {}}; }
    static UploadError other(const QString &message) { return {Kind::other, 0, message}; }

    // For http: "Upload failed (403). " and the first 200 user-perceived characters of the body; for refused,
    // the reason alone.
    QString message() const;

    friend bool operator==(const UploadError &, const UploadError &) = default;
};

// The first count user-perceived characters (grapheme clusters) of a text.
QString firstGraphemes(const QString &text, int count);

} // namespace quillo

#include <QUrl>

#include <variant>

namespace quillo {

// A provider's answer: the share link, or why there is none.
using UploadOutcome = std::variant<QUrl, UploadError>;

} // namespace quillo
