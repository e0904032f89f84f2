// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/ApiReply.h"
#include "services/UploadError.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <optional>

namespace quillo {

class AccountKeyStore;
class ApiClient;
class UploadTicket;

// Sends one file to the maker's library and reads back its share link. The file is streamed from disk, so
// memory stays flat whatever its size. Main thread only.
class LibraryUploader : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 maxBytes = 100LL * 1024 * 1024;
    static constexpr int timeoutMs = 300'000;

    LibraryUploader(ApiClient &api, AccountKeyStore &accountKey, QObject *parent = nullptr);

    QFuture<UploadOutcome> upload(const QString &path, UploadTicket *ticket = nullptr);

    // What the client refuses before any request: no key, then the type, then the size.
    static std::optional<UploadError> refusal(bool hasKey, const QString &fileName, qint64 size);
    // The link or the error an answer of the library stands for.
    static UploadOutcome interpret(const ApiReply &reply);

private:
    ApiClient &m_api;
    AccountKeyStore &m_accountKey;
};

} // namespace quillo
