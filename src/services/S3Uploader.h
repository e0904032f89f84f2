// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/S3Config.h"
#include "services/UploadError.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>

#include <functional>

namespace quillo {

class UploadClient;
class UploadTicket;

// Puts one file into an S3-compatible bucket under a random name, signed with Signature Version 4, and
// answers its share link. The file is hashed on a worker and then streamed from disk, so memory stays flat
// whatever its size. Main thread only.
class S3Uploader : public QObject
{
    Q_OBJECT

public:
    static constexpr int timeoutMs = 60'000;

    // clock: the instant requests are signed at (tests fix it).
    explicit S3Uploader(UploadClient &client, std::function<QDateTime()> clock = {},
                        QObject *parent = nullptr);

    QFuture<UploadOutcome> upload(const QString &path, const S3Config &config,
                                  UploadTicket *ticket = nullptr);

private:
    QFuture<UploadOutcome> put(const QString &path, const S3Config &config, const QString &key,
                               UploadTicket *ticket, const QByteArray &digest);

    UploadClient &m_client;
    std::function<QDateTime()> m_clock;
};

} // namespace quillo
