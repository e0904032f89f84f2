// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <optional>

namespace quillo::SafeLink {

// A link from a server: only an absolute http or https address with a host counts, so that "Open" never
// starts a file, a script or another program's scheme.
std::optional<QUrl> fromText(const QString &text);
// The same for a JSON member; anything but a text is no link.
std::optional<QUrl> fromJson(const QJsonValue &value);

} // namespace quillo::SafeLink
