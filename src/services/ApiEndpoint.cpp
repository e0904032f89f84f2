// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/ApiEndpoint.h"

#include <QHostAddress>

namespace quillo::ApiEndpoint {

namespace {

bool isOrigin(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty() && (url.path().isEmpty() || url.path() == u"/") &&
           !url.hasQuery() && !url.hasFragment() && url.userInfo().isEmpty();
}

bool isLoopback(const QUrl &url)
{
    if (url.host() == u"localhost")
        return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

} // namespace

QString builtInOrigin()
{
    return QStringLiteral(QUILLO_API_ORIGIN);
}

std::optional<QUrl> resolve(const QString &builtIn, const std::optional<QString> &override,
                            bool testAddressesAllowed)
{
    if (testAddressesAllowed && override) {
        const QUrl url(*override, QUrl::StrictMode);
        const bool web = url.scheme() == u"http" || url.scheme() == u"https";
        if (web && isOrigin(url) && isLoopback(url))
            return url;
        return std::nullopt;
    }
    const QUrl url(builtIn, QUrl::StrictMode);
    if (url.scheme() != u"https" || !isOrigin(url))
        return std::nullopt;
    return url;
}

std::optional<QUrl> current()
{
    static const std::optional<QUrl> origin = [] {
#ifdef QUILLO_TEST_ENDPOINTS
        std::optional<QString> override;
        if (qEnvironmentVariableIsSet("QUILLO_API_BASE"))
            override = qEnvironmentVariable("QUILLO_API_BASE");
        return resolve(builtInOrigin(), override, true);
#else
        // Other builds never read the variable at all.
        return resolve(builtInOrigin(), std::nullopt, false);
#endif
    }();
    return origin;
}

QUrl endpoint(const QUrl &origin, const QString &path)
{
    QUrl url = origin;
    url.setPath(QLatin1Char('/') + path);
    return url;
}

} // namespace quillo::ApiEndpoint
