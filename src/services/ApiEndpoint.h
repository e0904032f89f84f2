// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace quillo::ApiEndpoint {

// The maker's server as this build knows it: an https origin fixed when the build is configured, empty in a
// build made without one.
QString builtInOrigin();

// The origin requests go to. The built-in origin unless testAddressesAllowed (a build made for tests) and
// override is set: then the override when it is an http(s) origin on a loopback address, and none (online
// services off) for any other value, so that a stray variable never sends keys to another host.
std::optional<QUrl> resolve(const QString &builtIn, const std::optional<QString> &override,
                            bool testAddressesAllowed);

// resolve() over the built-in origin and $QUILLO_API_BASE, computed once per process.
std::optional<QUrl> current();

// The origin with a relative path ("library/upload") appended.
QUrl endpoint(const QUrl &origin, const QString &path);

} // namespace quillo::ApiEndpoint
