// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QUrl>

#include <functional>

class QTcpServer;
class QTcpSocket;

namespace quillo::test {

// A small HTTP/1.1 server on 127.0.0.1 that stands in for the maker's server: each request is answered by
// the script (or a fixed answer per path), recorded, and the connection closed. Bodies are counted in full
// but kept only up to keptBodyBytes, so that a 100 MB upload costs the test no memory.
class FakeApiServer : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        qint64 bodySize = 0;
        QByteArray body; // the first keptBodyBytes
    };

    // A piece of a streamed body, sent delayMs after the one before it.
    struct Piece
    {
        QByteArray bytes;
        int delayMs = 0;
    };

    struct Response
    {
        Response() = default;
        Response(int status, QByteArray body, QByteArray contentType = "application/json",
                 QList<QPair<QByteArray, QByteArray>> headers = {})
            : status(status), body(std::move(body)), contentType(std::move(contentType)),
              headers(std::move(headers))
        {
        }

        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        QList<QPair<QByteArray, QByteArray>> headers;
        // When set, the body is these pieces, each written after its delay (body is ignored); drop closes
        // the connection after the last piece, short of the length the answer declared.
        QList<Piece> pieces;
        bool drop = false;
        // Off: no Content-Length, so the body ends where the server closes the connection, cleanly.
        bool declaresLength = true;
    };

    using Script = std::function<Response(const Request &)>;

    explicit FakeApiServer(QObject *parent = nullptr);
    ~FakeApiServer() override;

    // Port 0 picks a free one.
    bool listen(quint16 port = 0);
    void close();
    quint16 port() const;
    // http://127.0.0.1:<port>
    QUrl origin() const;

    // A fixed answer for a path ("/library/upload"); paths without one get the script, else 404.
    void answer(const QByteArray &path, Response response);
    void setScript(Script script) { m_script = std::move(script); }

    QList<Request> requests;
    qint64 keptBodyBytes = 1024 * 1024;
    // Streamed answers whose client went away before the last piece.
    int streamsLeftByClient = 0;

signals:
    void requestReceived();
    void streamLeftByClient();

private:
    struct Connection;
    void accept();
    void read(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const Request &request);
    void stream(QTcpSocket *socket, const Response &response);

    QTcpServer *m_server = nullptr;
    QHash<QByteArray, Response> m_fixed;
    Script m_script;
    QHash<QTcpSocket *, Connection *> m_connections;
};

} // namespace quillo::test
