// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/S3Config.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

class QRandomGenerator;

namespace quillo::S3Signing {

// A PUT signed with AWS Signature Version 4 for the service "s3", ready to send with the file as its body.
struct SignedRequest
{
    QUrl url;
    // "host" first, then the other signed headers and "Authorization", each to be sent exactly as it is.
    QList<QPair<QByteArray, QByteArray>> headers;
    QString encodedKey;       // the object key with each piece between slashes percent-encoded
    QString canonicalRequest; // kept for cross-checks against another signer
    QString stringToSign;
};

// The 57 symbols of object names: no l, I, O, 0 or 1, which read alike.
inline constexpr QStringView nameAlphabet = u"abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";

// 12 symbols of nameAlphabet, each drawn without bias: a 64-bit draw times 57 gives the symbol in its
// high half, and a draw whose low half falls below 2^64 mod 57 is drawn again.
QString randomObjectName(QRandomGenerator &generator);
// prefix + name + ("." + extension when there is one); extension is already lower case.
QString objectKey(const QString &prefix, const QString &name, const QString &extension);
// Every byte of the UTF-8 outside A-Z, a-z, 0-9 and "-._~" as %XX (upper-case hex).
QString percentEncode(const QString &piece);

QByteArray hmacSHA256(const QByteArray &key, const QByteArray &message);
QString hexString(const QByteArray &bytes);
// "yyyyMMdd'T'HHmmss'Z'" and "yyyyMMdd" of the instant in UTC.
QString requestTime(const QDateTime &instant);
QString dateStamp(const QDateTime &instant);

// Signs a PUT of the object under config: payloadHash is the lower-case hex SHA-256 of the body. None when
// the endpoint has no host or no address can be formed. The endpoint's port is signed (and sent in "host")
// only when it is not its scheme's default, as clients write Host.
std::optional<SignedRequest> sign(const QString &objectKey, const S3Config &config,
                                  const QString &payloadHash, const QString &contentType,
                                  const QDateTime &instant);

// The share link: the public base (slashes trimmed from both ends) + "/" + the encoded key when that forms
// an http(s) address with a host, else the address the object was put to.
QUrl shareLink(const S3Config &config, const QString &encodedKey, const QUrl &putUrl);

} // namespace quillo::S3Signing
