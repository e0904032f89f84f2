// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/S3Config.h"

#include "core/DefaultsStore.h"

#include <QCoreApplication>

namespace quillo {

namespace {

QString textOr(const DefaultsStore &store, QStringView key, QStringView fallback)
{
    if (!store.contains(key))
        return fallback.toString();
    return store.stringValue(key).value_or(QString());
}

} // namespace

S3Config S3Config::fromStore(const DefaultsStore &store, const QString &secretKey)
{
    S3Config config;
    config.endpoint = textOr(store, endpointKey, defaultEndpoint);
    config.region = textOr(store, regionKey, defaultRegion);
    config.bucket = textOr(store, bucketKey, {});
    config.accessKey = textOr(store, accessKeyKey, {});
    config.secretKey = secretKey;
    config.prefix = textOr(store, prefixKey, defaultPrefix);
    config.publicBaseURL = textOr(store, publicBaseURLKey, {});
    config.pathStyle = store.boolValue(pathStyleKey);
    config.publicRead = store.boolValue(publicReadKey);
    return config;
}

void S3Config::writeTo(DefaultsStore &store) const
{
    store.setValue(endpointKey, endpoint);
    store.setValue(regionKey, region);
    store.setValue(bucketKey, bucket);
    store.setValue(accessKeyKey, accessKey);
    store.setValue(prefixKey, prefix);
    store.setValue(publicBaseURLKey, publicBaseURL);
    store.setValue(pathStyleKey, pathStyle);
    store.setValue(publicReadKey, publicRead);
}

bool S3Config::isComplete() const
{
    return !bucket.isEmpty() && !accessKey.isEmpty() && !secretKey.isEmpty() && prefixProblem().isEmpty();
}

QString S3Config::prefixProblem() const
{
    for (const QStringView piece : QStringView(prefix).split(u'/')) {
        if (piece == u"." || piece == u"..")
            return QCoreApplication::translate(
                "quillo::S3Config",
                "A path prefix can't contain \".\" or \"..\" between slashes: the storage would resolve them "
                "and put uploads somewhere else.");
    }
    return {};
}

} // namespace quillo
