// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

namespace quillo {

class DefaultsStore;

// Where S3-compatible uploads go. Every field but the secret key lives in the settings file; the secret key
// lives only in the keyring (its account is SecretStore::s3SecretAccount). Defaults apply only to absent
// keys: a stored empty text stays empty. The prefix is used as typed.
struct S3Config
{
    static constexpr QStringView endpointKey = u"s3Endpoint";
    static constexpr QStringView regionKey = u"s3Region";
    static constexpr QStringView bucketKey = u"s3Bucket";
    static constexpr QStringView accessKeyKey = u"s3AccessKey";
    static constexpr QStringView prefixKey = u"s3Prefix";
    static constexpr QStringView publicBaseURLKey = u"s3PublicBase";
    static constexpr QStringView pathStyleKey = u"s3PathStyle";
    static constexpr QStringView publicReadKey = u"s3PublicRead";

    static constexpr QStringView defaultEndpoint = u"https://s3.us-east-1.amazonaws.com";
    static constexpr QStringView defaultRegion = u"us-east-1";
    static constexpr QStringView defaultPrefix = u"quillo/";

    QString endpoint = defaultEndpoint.toString();
    QString region = defaultRegion.toString();
    QString bucket;
    QString accessKey;
    QString secretKey;
    QString prefix = defaultPrefix.toString();
    QString publicBaseURL;
    bool pathStyle = false;
    bool publicRead = false;

    // Everything but the secret key from the settings.
    static S3Config fromStore(const DefaultsStore &store, const QString &secretKey);
    // Everything but the secret key into the settings, empty texts included.
    void writeTo(DefaultsStore &store) const;

    // Bucket, access key and secret key are all filled in and the prefix is usable.
    bool isComplete() const;
    // Why the prefix cannot be used, for the settings page; empty when it can. A "." or ".." piece would
    // be resolved away on the way (path-style it moves the object into another bucket).
    QString prefixProblem() const;

    friend bool operator==(const S3Config &, const S3Config &) = default;
};

} // namespace quillo
