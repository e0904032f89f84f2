// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFuture>
#include <QObject>
#include <QString>

#include <optional>

namespace quillo {

// The desktop's keyring: one text secret per account under the application's service name. Secrets never
// go anywhere else; a session without a keyring answers every call with an error. Answers arrive on the
// main thread; calls for one account run in the order they were made. Main thread only.
class SecretStore : public QObject
{
    Q_OBJECT

public:
    static constexpr QStringView service = u"quillo";
    static constexpr QStringView s3SecretAccount = u"s3-secret";
    static constexpr QStringView customHeadersAccount = u"custom-upload-headers";
    static constexpr QStringView accountKeyAccount = u"account-key";

    struct Read
    {
        std::optional<QString> value; // none: nothing stored, unreadable text, or an error
        QString error;                // why the keyring failed, in words; empty when it answered
    };

    using QObject::QObject;

    // The name a person sees for the account's item in a keyring manager.
    static QString labelOf(const QString &account)
    {
        if (account == s3SecretAccount)
            return tr("Quillo: S3 secret key");
        if (account == customHeadersAccount)
            return tr("Quillo: custom upload headers");
        if (account == accountKeyAccount)
            return tr("Quillo: account key");
        return tr("Quillo: %1").arg(account);
    }

    virtual QFuture<Read> read(const QString &account) = 0;
    // Replaces the account's secret; an empty value removes it. The answer is the error text, empty on
    // success. A failed write leaves the secret stored before in place.
    virtual QFuture<QString> write(const QString &account, const QString &value) = 0;
};

} // namespace quillo
