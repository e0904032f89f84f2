// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Signature Version 4 for S3 PUTs: every row is signed by us and by botocore (Debian's python3-botocore, an
// implementation that shares nothing with ours) and the canonical requests and signatures must agree.
#include "services/S3Signing.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTimeZone>

namespace quillo {
namespace {

const QDateTime instant(QDate(2026, 12, 15), QTime(4, 50, 7), QTimeZone::utc());

S3Config baseConfig()
{
    S3Config config;
    config.endpoint = QStringLiteral("https://s3.us-east-1.amazonaws.com");
    config.bucket = QStringLiteral("shots");
    config.accessKey = QStringLiteral("AKIDEXAMPLE");
    config.secretKey = QStringLiteral("wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY");
    return config;
}

struct SigningCase
{
    const char *name;
    std::function<void(S3Config &)> change;
    QString objectKey;
    QString url;        // where the PUT goes
    QByteArray host;    // the Host header sent and signed
    QString encodedKey; // what the link ends in
};

// Signs every row with botocore in one run of Debian's python3.
QJsonArray botocoreSignatures(const QJsonArray &requests)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(QUILLO_BOTOCORE_SIGNER)});
    if (!python.waitForStarted(10'000))
        return {};
    python.write(QJsonDocument(requests).toJson());
    python.closeWriteChannel();
    python.waitForFinished(60'000);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

TEST(S3Signing, EveryRowAgreesWithBotocore)
{
    const QByteArray body = QByteArrayLiteral("\x89PNG\r\n\x1a\n a small body");
    const QString payloadHash =
        QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex());
    const auto none = [](S3Config &) {};
    const SigningCase cases[] = {
        {"virtual-hosted, default prefix", none, QStringLiteral("quillo/Ab3dEf7hJk9m.png"),
         QStringLiteral("https://shots.s3.us-east-1.amazonaws.com/quillo/Ab3dEf7hJk9m.png"),
         "shots.s3.us-east-1.amazonaws.com", QStringLiteral("quillo/Ab3dEf7hJk9m.png")},
        {"path-style", [](S3Config &c) { c.pathStyle = true; }, QStringLiteral("quillo/Ab3dEf7hJk9m.png"),
         QStringLiteral("https://s3.us-east-1.amazonaws.com/shots/quillo/Ab3dEf7hJk9m.png"),
         "s3.us-east-1.amazonaws.com", QStringLiteral("quillo/Ab3dEf7hJk9m.png")},
        {"empty prefix", none, QStringLiteral("Ab3dEf7hJk9m.png"),
         QStringLiteral("https://shots.s3.us-east-1.amazonaws.com/Ab3dEf7hJk9m.png"),
         "shots.s3.us-east-1.amazonaws.com", QStringLiteral("Ab3dEf7hJk9m.png")},
        {"no extension", none, QStringLiteral("quillo/Ab3dEf7hJk9m"),
         QStringLiteral("https://shots.s3.us-east-1.amazonaws.com/quillo/Ab3dEf7hJk9m"),
         "shots.s3.us-east-1.amazonaws.com", QStringLiteral("quillo/Ab3dEf7hJk9m")},
        {"a space and other reserved marks", [](S3Config &c) { c.pathStyle = true; },
         QStringLiteral("my shots+(1)!/Ab3d.png"),
         QStringLiteral("https://s3.us-east-1.amazonaws.com/shots/my%20shots%2B%281%29%21/Ab3d.png"),
         "s3.us-east-1.amazonaws.com", QStringLiteral("my%20shots%2B%281%29%21/Ab3d.png")},
        {"two slashes keep the empty piece", [](S3Config &c) { c.pathStyle = true; },
         QStringLiteral("a//Ab3d.png"),
         QStringLiteral("https://s3.us-east-1.amazonaws.com/shots/a//Ab3d.png"), "s3.us-east-1.amazonaws.com",
         QStringLiteral("a//Ab3d.png")},
        {"non-ASCII key", none, QStringLiteral("écran/Ab3d.png"),
         QStringLiteral("https://shots.s3.us-east-1.amazonaws.com/%C3%A9cran/Ab3d.png"),
         "shots.s3.us-east-1.amazonaws.com", QStringLiteral("%C3%A9cran/Ab3d.png")},
        {"explicit port, path-style",
         [](S3Config &c) {
             c.endpoint = QStringLiteral("http://127.0.0.1:9000");
             c.pathStyle = true;
         },
         QStringLiteral("quillo/Ab3d.png"), QStringLiteral("http://127.0.0.1:9000/shots/quillo/Ab3d.png"),
         "127.0.0.1:9000", QStringLiteral("quillo/Ab3d.png")},
        {"explicit port, virtual-hosted",
         [](S3Config &c) { c.endpoint = QStringLiteral("https://minio.example.net:9443"); },
         QStringLiteral("quillo/Ab3d.png"),
         QStringLiteral("https://shots.minio.example.net:9443/quillo/Ab3d.png"),
         "shots.minio.example.net:9443", QStringLiteral("quillo/Ab3d.png")},
        {"the scheme's own port is signed without it",
         [](S3Config &c) { c.endpoint = QStringLiteral("https://storage.example.net:443"); },
         QStringLiteral("quillo/Ab3d.png"),
         QStringLiteral("https://shots.storage.example.net/quillo/Ab3d.png"), "shots.storage.example.net",
         QStringLiteral("quillo/Ab3d.png")},
        {"the endpoint's path is replaced",
         [](S3Config &c) {
             c.endpoint = QStringLiteral("https://r2.example.com/ignored/path?x=1");
             c.region = QStringLiteral("auto");
             c.pathStyle = true;
         },
         QStringLiteral("Ab3d.png"), QStringLiteral("https://r2.example.com/shots/Ab3d.png"),
         "r2.example.com", QStringLiteral("Ab3d.png")},
        {"public-read adds the ACL header", [](S3Config &c) { c.publicRead = true; },
         QStringLiteral("quillo/Ab3d.png"),
         QStringLiteral("https://shots.s3.us-east-1.amazonaws.com/quillo/Ab3d.png"),
         "shots.s3.us-east-1.amazonaws.com", QStringLiteral("quillo/Ab3d.png")},
    };

    QJsonArray requests;
    QList<S3Signing::SignedRequest> ours;
    QList<S3Config> configs;
    for (const SigningCase &c : cases) {
        SCOPED_TRACE(c.name);
        S3Config config = baseConfig();
        c.change(config);
        const auto signedRequest =
            S3Signing::sign(c.objectKey, config, payloadHash, QStringLiteral("image/png"), instant);
        ASSERT_TRUE(signedRequest);
        EXPECT_EQ(signedRequest->url.toString(QUrl::FullyEncoded), c.url);
        EXPECT_EQ(signedRequest->encodedKey, c.encodedKey);
        ASSERT_FALSE(signedRequest->headers.isEmpty());
        EXPECT_EQ(signedRequest->headers.first(), qMakePair(QByteArrayLiteral("Host"), c.host));
        QJsonObject headers{{QStringLiteral("content-type"), QStringLiteral("image/png")}};
        if (config.publicRead)
            headers.insert(QStringLiteral("x-amz-acl"), QStringLiteral("public-read"));
        requests << QJsonObject{{QStringLiteral("url"), c.url},
                                {QStringLiteral("headers"), headers},
                                {QStringLiteral("body_hex"), QString::fromLatin1(body.toHex())},
                                {QStringLiteral("access_key"), config.accessKey},
                                {QStringLiteral("secret_key"), config.secretKey},
                                {QStringLiteral("region"), config.region},
                                {QStringLiteral("timestamp"), QStringLiteral("20261215T045007Z")}};
        ours << *signedRequest;
        configs << config;
    }

    const QJsonArray theirs = botocoreSignatures(requests);
    ASSERT_EQ(theirs.size(), qsizetype(std::size(cases))) << "botocore did not answer";
    for (qsizetype i = 0; i < theirs.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const QJsonObject answer = theirs.at(i).toObject();
        EXPECT_EQ(ours[i].canonicalRequest, answer.value(QStringLiteral("canonical_request")).toString());
        EXPECT_EQ(ours[i].stringToSign, answer.value(QStringLiteral("string_to_sign")).toString());
        QByteArray authorization;
        for (const auto &[name, value] : ours[i].headers) {
            if (name == "Authorization")
                authorization = value;
        }
        EXPECT_EQ(QString::fromUtf8(authorization), answer.value(QStringLiteral("authorization")).toString());
        const QString signedNames =
            configs[i].publicRead
                ? QStringLiteral("content-type;host;x-amz-acl;x-amz-content-sha256;x-amz-date")
                : QStringLiteral("content-type;host;x-amz-content-sha256;x-amz-date");
        EXPECT_TRUE(
            QString::fromUtf8(authorization).contains(QStringLiteral("SignedHeaders=") + signedNames + u','));
    }
}

TEST(S3Signing, UnusableEndpointsGiveNoRequest)
{
    const struct
    {
        const char *name;
        QString endpoint;
        QString bucket;
    } cases[] = {
        {"no host", QStringLiteral("https://"), QStringLiteral("shots")},
        {"not an address", QStringLiteral("::"), QStringLiteral("shots")},
        {"relative", QStringLiteral("s3.example.com"), QStringLiteral("shots")},
        {"bucket that is no host name", QStringLiteral("https://s3.example.com"), QStringLiteral("a b")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        S3Config config = baseConfig();
        config.endpoint = c.endpoint;
        config.bucket = c.bucket;
        EXPECT_FALSE(S3Signing::sign(QStringLiteral("k.png"), config, QString(64, u'0'),
                                     QStringLiteral("image/png"), instant));
    }
}

TEST(S3Signing, ObjectKeysAndNames)
{
    EXPECT_EQ(S3Signing::objectKey(QStringLiteral("quillo/"), QStringLiteral("abc"), QStringLiteral("png")),
              u"quillo/abc.png");
    EXPECT_EQ(S3Signing::objectKey(QString(), QStringLiteral("abc"), QStringLiteral("png")), u"abc.png");
    EXPECT_EQ(S3Signing::objectKey(QStringLiteral("p/"), QStringLiteral("abc"), QString()), u"p/abc");

    // Names use the whole alphabet and nothing else; 2000 names leave no symbol out by chance.
    QRandomGenerator generator(56);
    QSet<QChar> seen;
    for (int i = 0; i < 2000; ++i) {
        const QString name = S3Signing::randomObjectName(generator);
        ASSERT_EQ(name.size(), 12);
        for (QChar c : name)
            seen.insert(c);
    }
    QSet<QChar> alphabet;
    for (QChar c : S3Signing::nameAlphabet)
        alphabet.insert(c);
    EXPECT_EQ(seen, alphabet);
    EXPECT_EQ(alphabet.size(), 57);
    for (QChar lookAlike : QStringLiteral("lIO01"))
        EXPECT_FALSE(alphabet.contains(lookAlike));
}

TEST(S3Signing, ShareLinks)
{
    const QUrl put(QStringLiteral("https://shots.s3.example.com/quillo/a%20b.png"));
    const struct
    {
        const char *name;
        QString publicBase;
        QString link;
    } cases[] = {
        {"no public base: the object's address", QString(), put.toString(QUrl::FullyEncoded)},
        {"trailing slashes", QStringLiteral("https://cdn.example.com///"),
         QStringLiteral("https://cdn.example.com/quillo/a%20b.png")},
        {"base with a path", QStringLiteral("https://cdn.example.com/media/"),
         QStringLiteral("https://cdn.example.com/media/quillo/a%20b.png")},
        {"not a web address", QStringLiteral("javascript:alert(1)"), put.toString(QUrl::FullyEncoded)},
        {"no scheme", QStringLiteral("cdn.example.com"), put.toString(QUrl::FullyEncoded)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        S3Config config = baseConfig();
        config.publicBaseURL = c.publicBase;
        EXPECT_EQ(S3Signing::shareLink(config, QStringLiteral("quillo/a%20b.png"), put)
                      .toString(QUrl::FullyEncoded)
                      .toStdString(),
                  c.link.toStdString());
    }
}

TEST(S3Signing, PrefixesThatWouldMoveTheObjectAreRefused)
{
    const struct
    {
        QString prefix;
        bool usable;
    } cases[] = {
        {QStringLiteral("quillo/"), true},    {QString(), true},
        {QStringLiteral("a//b/"), true},      {QStringLiteral("v1.2/"), true},
        {QStringLiteral("../other/"), false}, {QStringLiteral("a/./b/"), false},
        {QStringLiteral(".."), false},        {QStringLiteral("x/.."), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.prefix.toStdString());
        S3Config config = baseConfig();
        config.prefix = c.prefix;
        EXPECT_EQ(config.prefixProblem().isEmpty(), c.usable);
        EXPECT_EQ(config.isComplete(), c.usable);
    }
}

} // namespace
} // namespace quillo
