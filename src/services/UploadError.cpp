// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/UploadError.h"

#include "core/MakerServer.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>

namespace quillo {

QString firstGraphemes(const QString &text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int taken = 0;
    while (taken < count && finder.toNextBoundary() != -1)
        ++taken;
    if (taken < count)
        return text;
    return text.left(finder.position());
}

QString UploadError::message() const
{
    const char *context = "quillo::UploadError";
    switch (kind) {
    case Kind::http:
        return QCoreApplication::translate(context, "Upload failed (%1). %2")
            .arg(QString::number(status), firstGraphemes(body, 200));
    case Kind::refused:
        return body;
    case Kind::notConfigured:
        return QCoreApplication::translate(context, "Set up cloud upload in Settings › Cloud.");
    case Kind::noLink:
        return QCoreApplication::translate(context, "The upload finished but no link was returned.");
    case Kind::tooLarge:
        return QCoreApplication::translate(context, "This file is larger than the library's 100 MB limit.");
    case Kind::unsupportedType:
        return QCoreApplication::translate(
            context, "The library takes images, MP4 and MOV videos, and PDFs. This file isn't one of them.");
    case Kind::storageFull:
        return QCoreApplication::translate(
            context, "Your library is full (10 GB). Delete some uploads in your library, then try again.");
    case Kind::offline:
        return QCoreApplication::translate(
            context, "Couldn't reach the Quillo server. Check your connection and try again.");
    case Kind::noServer:
        return MakerServer::missingText();
    case Kind::cancelled:
        return QCoreApplication::translate(context, "The upload was cancelled.");
    case Kind::other:
        return body;
    }
    return body;
}

} // namespace quillo
