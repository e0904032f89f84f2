// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

namespace quillo {

class DefaultsStore;

// Where uploads to the user's own endpoint go. The header lines ("Name: value", one a line) are a secret
// and live only in the keyring (SecretStore::customHeadersAccount); the rest lives in the settings file.
// Defaults apply only to absent keys: a stored empty text stays empty.
struct CustomConfig
{
    static constexpr QStringView urlKey = u"customUploadURL";
    static constexpr QStringView fieldNameKey = u"customUploadField";
    static constexpr QStringView responsePathKey = u"customUploadPath";

    static constexpr QStringView defaultFieldName = u"file";
    static constexpr QStringView defaultResponsePath = u"url";

    QString url;
    QString fieldName = defaultFieldName.toString();
    QString headers;
    QString responsePath = defaultResponsePath.toString();

    // Everything but the header lines from the settings.
    static CustomConfig fromStore(const DefaultsStore &store, const QString &headers);
    // Everything but the header lines into the settings, empty texts included.
    void writeTo(DefaultsStore &store) const;

    // The address has a scheme that begins with "http" (case-sensitive, so "http" and "https").
    bool isComplete() const;
    // The address is plain http to a host other than this machine: the header lines and the file travel
    // readable by anyone on the way.
    bool sendsInClear() const;

    friend bool operator==(const CustomConfig &, const CustomConfig &) = default;
};

} // namespace quillo
