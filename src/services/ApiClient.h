// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/ApiReply.h"

#include <QFuture>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace quillo {

class UploadTicket;

// Requests to the maker's server. Every request is a POST to the origin plus a relative path; redirects
// are never followed (a new host would receive the key and the file again), so a 3xx comes back as its
// status; an answer is read up to maxResponseBytes. Transport failures come back as status 0. Nothing of
// a request or an answer is logged. Main thread only.
class ApiClient : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 maxResponseBytes = 1024 * 1024;
    static constexpr int jsonTimeoutMs = 15'000;

    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // origin: none turns every request into a transport failure (no server in this build).
    explicit ApiClient(std::optional<QUrl> origin, QObject *parent = nullptr);
    ~ApiClient() override;

    const std::optional<QUrl> &origin() const { return m_origin; }

    // The fields as a compact JSON object, "Content-Type: application/json".
    QFuture<ApiReply> postJSON(const QString &path, const QMap<QString, QString> &fields);
    // The body is streamed from the device (open for reading, of known size), which the request owns; the
    // ticket, if any, follows it (progress, Cancel), and one cancelled already sends nothing.
    QFuture<ApiReply> post(const QString &path, const Headers &headers, std::unique_ptr<QIODevice> body,
                           int timeoutMs, UploadTicket *ticket = nullptr);

    // A JSON body posted for an answer read as it arrives; the caller owns the reply and reads it (the
    // answer is not capped here). Null when there is no server.
    QNetworkReply *openStream(const QString &path, const QByteArray &json, int timeoutMs);

    // The address that opens the user's library signed in, or none.
    QFuture<std::optional<QUrl>> requestLibraryLoginLink(const QString &accountKey);
    // Only a 200 with a JSON object whose "url" is an http(s) address counts.
    static std::optional<QUrl> loginLinkFrom(const ApiReply &reply);

private:
    QFuture<ApiReply> send(QNetworkRequest &request, const QByteArray *data, std::unique_ptr<QIODevice> body,
                           UploadTicket *ticket);
    QFuture<ApiReply> watch(QNetworkReply *reply);

    std::optional<QUrl> m_origin;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace quillo
