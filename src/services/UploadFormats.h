// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace quillo::UploadFormats {

// The MIME type of a lower-case extension without its dot; "application/octet-stream" for any other.
QString contentType(const QString &extension);
// contentType() of a file name's extension, lower-cased.
QString contentTypeOfFile(const QString &fileName);
// The types the library takes: every type of contentType() but "application/octet-stream".
bool libraryAccepts(const QString &mimeType);
// A file name for a header: every byte of its UTF-8 outside A-Z, a-z, 0-9 and "-._~" as %XX.
QByteArray encodedFileName(const QString &fileName);
// An answer's body as UTF-8 text; the empty text when it is not valid UTF-8.
QString bodyText(const QByteArray &body);

} // namespace quillo::UploadFormats
