// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/S3Signing.h"

#include "services/SafeLink.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QTimeZone>

#include <algorithm>
#include <limits>
#include <map>

namespace quillo::S3Signing {

namespace {

constexpr int nameLength = 12;

int defaultPort(const QString &scheme)
{
    if (scheme == u"https")
        return 443;
    if (scheme == u"http")
        return 80;
    return -1;
}

QString trimmedSpacesAndTabs(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString sha256Hex(const QByteArray &bytes)
{
    return hexString(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
}

} // namespace

QString randomObjectName(QRandomGenerator &generator)
{
    const quint64 count = quint64(nameAlphabet.size());
    // 2^64 mod count, computed without a 65-bit number.
    const quint64 threshold = (std::numeric_limits<quint64>::max() - count + 1) % count;
    QString name;
    name.reserve(nameLength);
    while (name.size() < nameLength) {
        const unsigned __int128 product = static_cast<unsigned __int128>(generator.generate64()) * count;
        if (static_cast<quint64>(product) < threshold)
            continue;
        name += nameAlphabet.at(static_cast<qsizetype>(product >> 64));
    }
    return name;
}

QString objectKey(const QString &prefix, const QString &name, const QString &extension)
{
    return extension.isEmpty() ? prefix + name : prefix + name + u'.' + extension;
}

QString percentEncode(const QString &piece)
{
    return QString::fromLatin1(piece.toUtf8().toPercentEncoding(QByteArrayLiteral("-._~")));
}

QByteArray hmacSHA256(const QByteArray &key, const QByteArray &message)
{
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

QString hexString(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

QString requestTime(const QDateTime &instant)
{
    return instant.toTimeZone(QTimeZone::utc()).toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

QString dateStamp(const QDateTime &instant)
{
    return instant.toTimeZone(QTimeZone::utc()).toString(QStringLiteral("yyyyMMdd"));
}

std::optional<SignedRequest> sign(const QString &objectKey, const S3Config &config,
                                  const QString &payloadHash, const QString &contentType,
                                  const QDateTime &instant)
{
    QUrl url(config.endpoint);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;

    QStringList pieces = objectKey.split(u'/');
    for (QString &piece : pieces)
        piece = percentEncode(piece);
    const QString encodedKey = pieces.join(u'/');

    QString host = url.host(QUrl::FullyEncoded);
    QString path;
    if (config.pathStyle) {
        path = u'/' + percentEncode(config.bucket) + u'/' + encodedKey;
    } else {
        host = config.bucket + u'.' + host;
        path = u'/' + encodedKey;
    }
    url.setHost(host);
    url.setPath(path, QUrl::StrictMode);
    // Only the signed parts travel: a query would not be in the signature, and user information would
    // become a second set of credentials.
    url.setQuery(QString());
    url.setFragment(QString());
    url.setUserInfo(QString());
    if (!url.isValid() || url.host(QUrl::FullyEncoded) != host || url.path(QUrl::FullyEncoded) != path)
        return std::nullopt;
    if (url.port() == defaultPort(url.scheme()))
        url.setPort(-1);
    const QString hostName = host.contains(u':') ? u'[' + host + u']' : host; // an IPv6 literal
    const QString hostHeader = url.port() == -1 ? hostName : hostName + u':' + QString::number(url.port());

    const QString time = requestTime(instant);
    const QString date = dateStamp(instant);
    std::map<QString, QString> headers{
        {QStringLiteral("host"), hostHeader},
        {QStringLiteral("x-amz-content-sha256"), payloadHash},
        {QStringLiteral("x-amz-date"), time},
        {QStringLiteral("content-type"), contentType},
    };
    if (config.publicRead)
        headers.emplace(QStringLiteral("x-amz-acl"), QStringLiteral("public-read"));

    QString canonicalHeaders;
    QStringList names;
    for (const auto &[name, value] : headers) {
        canonicalHeaders += name + u':' + trimmedSpacesAndTabs(value) + u'\n';
        names << name;
    }
    const QString signedHeaders = names.join(u';');
    const QString canonicalRequest =
        QStringList{QStringLiteral("PUT"), path, QString(), canonicalHeaders, signedHeaders, payloadHash}
            .join(u'\n');
    const QString scope = date + u'/' + config.region + QStringLiteral("/s3/aws4_request");
    const QString stringToSign =
        QStringList{QStringLiteral("AWS4-HMAC-SHA256"), time, scope, sha256Hex(canonicalRequest.toUtf8())}
            .join(u'\n');

    QByteArray key = hmacSHA256("AWS4" + config.secretKey.toUtf8(), date.toUtf8());
    key = hmacSHA256(key, config.region.toUtf8());
    key = hmacSHA256(key, "s3");
    key = hmacSHA256(key, "aws4_request");
    const QString signature = hexString(hmacSHA256(key, stringToSign.toUtf8()));
    const QString authorization = QStringLiteral("AWS4-HMAC-SHA256 Credential=") + config.accessKey + u'/' +
                                  scope + QStringLiteral(", SignedHeaders=") + signedHeaders +
                                  QStringLiteral(", Signature=") + signature;

    SignedRequest request;
    request.url = url;
    request.headers << qMakePair(QByteArrayLiteral("Host"), hostHeader.toUtf8());
    for (const auto &[name, value] : headers) {
        if (name != u"host")
            request.headers << qMakePair(name.toLatin1(), value.toUtf8());
    }
    request.headers << qMakePair(QByteArrayLiteral("Authorization"), authorization.toUtf8());
    request.encodedKey = encodedKey;
    request.canonicalRequest = canonicalRequest;
    request.stringToSign = stringToSign;
    return request;
}

QUrl shareLink(const S3Config &config, const QString &encodedKey, const QUrl &putUrl)
{
    QString base = config.publicBaseURL;
    while (base.startsWith(u'/'))
        base.remove(0, 1);
    while (base.endsWith(u'/'))
        base.chop(1);
    if (const std::optional<QUrl> root = SafeLink::fromText(base)) {
        if (auto link = SafeLink::fromText(root->toString(QUrl::FullyEncoded) + u'/' + encodedKey))
            return *link;
    }
    return putUrl;
}

} // namespace quillo::S3Signing
