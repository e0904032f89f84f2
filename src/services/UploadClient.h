// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/ApiReply.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPair>
#include <QUrl>

#include <memory>

class QIODevice;
class QNetworkAccessManager;

namespace quillo {

class UploadTicket;

// Sends one upload to an address the user configured (storage, their own endpoint). Bodies are streamed
// from a device of known size, never read whole; redirects are not followed (the next host would receive
// the signed request or the header lines again); answers are read up to maxResponseBytes. Nothing of a
// request is logged. Main thread only.
class UploadClient : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 maxResponseBytes = 1024 * 1024;

    using Headers = QList<QPair<QByteArray, QByteArray>>;

    explicit UploadClient(QObject *parent = nullptr);
    ~UploadClient() override;

    // The headers are set as given, in order ("Host" among them replaces the one Qt would write); then
    // Content-Length is the body's size. The body must be open for reading and not sequential. The ticket,
    // if any, follows the request (progress, Cancel); a ticket cancelled already sends nothing.
    QFuture<ApiReply> send(const QByteArray &verb, const QUrl &url, const Headers &headers,
                           std::unique_ptr<QIODevice> body, int timeoutMs, UploadTicket *ticket = nullptr);

private:
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace quillo
