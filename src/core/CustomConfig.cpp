// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CustomConfig.h"

#include "core/DefaultsStore.h"

#include <QUrl>

namespace quillo {

namespace {

QString textOr(const DefaultsStore &store, QStringView key, QStringView fallback)
{
    if (!store.contains(key))
        return fallback.toString();
    return store.stringValue(key).value_or(QString());
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    if (host == u"::1")
        return true;
    // 127.0.0.0/8, written as four decimal numbers (QUrl has already normalised other spellings).
    const QList<QStringView> parts = QStringView(host).split(u'.');
    if (parts.size() != 4 || parts.first() != u"127")
        return false;
    for (const QStringView part : parts) {
        bool ok = false;
        if (part.toUInt(&ok) > 255 || !ok)
            return false;
    }
    return true;
}

} // namespace

CustomConfig CustomConfig::fromStore(const DefaultsStore &store, const QString &headers)
{
    CustomConfig config;
    config.url = textOr(store, urlKey, {});
    config.fieldName = textOr(store, fieldNameKey, defaultFieldName);
    config.headers = headers;
    config.responsePath = textOr(store, responsePathKey, defaultResponsePath);
    return config;
}

void CustomConfig::writeTo(DefaultsStore &store) const
{
    store.setValue(urlKey, url);
    store.setValue(fieldNameKey, fieldName);
    store.setValue(responsePathKey, responsePath);
}

bool CustomConfig::isComplete() const
{
    // QUrl lower-cases the scheme; the text as typed decides, so "HTTPS:" does not pass.
    const QUrl address(url);
    return address.isValid() && !address.scheme().isEmpty() && url.startsWith(u"http");
}

bool CustomConfig::sendsInClear() const
{
    const QUrl address(url);
    return address.isValid() && address.scheme() == u"http" && !address.host().isEmpty() &&
           !isLoopbackHost(address.host());
}

} // namespace quillo
