// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

namespace quillo::CustomUploadForm {

using Headers = QList<QPair<QByteArray, QByteArray>>;

// "Quillo-" and a new random UUID in upper case.
QString newBoundary();

// The user's header lines on top of base, in order. Lines break as splitOnNewlines() says; empty lines are
// dropped. A line is "name: value", split at the first colon that has something before it; both sides are
// trimmed of spaces and tabs, and the value keeps any further colons. A line without a name or without a
// colon, or whose name is not an HTTP token, is left out. A name already present (in any case) is replaced
// where it stands.
Headers withHeaderLines(Headers base, const QString &lines);

// A form field or file name inside the quotes of Content-Disposition, escaped as browsers do: '"' as %22,
// CR as %0D, LF as %0A. A capture's name can come from another program's window title.
QByteArray escapedFormName(const QString &name);

// The bytes before and after the file in a one-part multipart/form-data body.
QByteArray bodyPrefix(const QString &boundary, const QString &fieldName, const QString &fileName,
                      const QString &contentType);
QByteArray bodySuffix(const QString &boundary);

// The link in a successful answer: the text at the dotted key path of the JSON answer (pieces that read as
// integers index arrays; other pieces name members), else the whole body as text, trimmed. Either way only
// an absolute http(s) address with a host counts, so that a word like "pending" is never copied as a link.
std::optional<QUrl> linkFromAnswer(const QByteArray &body, const QString &responsePath);

} // namespace quillo::CustomUploadForm
