// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CustomConfig.h"
#include "services/UploadError.h"

#include <QFuture>
#include <QObject>

namespace quillo {

class UploadClient;
class UploadTicket;

// Sends one file to the user's own endpoint as a one-part multipart form with their header lines, streamed
// from disk, and finds the share link in the answer. Main thread only.
class CustomUploader : public QObject
{
    Q_OBJECT

public:
    static constexpr int timeoutMs = 60'000;

    explicit CustomUploader(UploadClient &client, QObject *parent = nullptr);

    QFuture<UploadOutcome> upload(const QString &path, const CustomConfig &config,
                                  UploadTicket *ticket = nullptr);

private:
    UploadClient &m_client;
};

} // namespace quillo
