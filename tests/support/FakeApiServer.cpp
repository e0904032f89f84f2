// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FakeApiServer.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <limits>
#include <memory>

namespace quillo::test {

struct FakeApiServer::Connection
{
    QByteArray head;
    bool headDone = false;
    qint64 expected = 0;
    Request request;
};

namespace {

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 413:
        return "Payload Too Large";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

FakeApiServer::FakeApiServer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &FakeApiServer::accept);
}

FakeApiServer::~FakeApiServer()
{
    qDeleteAll(m_connections);
}

bool FakeApiServer::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

void FakeApiServer::close()
{
    m_server->close();
}

quint16 FakeApiServer::port() const
{
    return m_server->serverPort();
}

QUrl FakeApiServer::origin() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()));
}

void FakeApiServer::answer(const QByteArray &path, Response response)
{
    m_fixed.insert(path, std::move(response));
}

void FakeApiServer::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        m_connections.insert(socket, new Connection);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            delete m_connections.take(socket);
            socket->deleteLater();
        });
    }
}

void FakeApiServer::read(QTcpSocket *socket)
{
    Connection *c = m_connections.value(socket);
    if (!c)
        return;
    if (!c->headDone) {
        c->head += socket->readAll();
        const qsizetype end = c->head.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray rest = c->head.mid(end + 4);
        const QList<QByteArray> lines = c->head.left(end).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        c->request.method = requestLine.value(0);
        c->request.path = requestLine.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                c->request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                          lines[i].mid(colon + 1).trimmed());
        }
        c->expected = c->request.headers.value("content-length").toLongLong();
        c->headDone = true;
        c->request.bodySize = rest.size();
        c->request.body = rest.left(keptBodyBytes);
    } else {
        while (socket->bytesAvailable() > 0) {
            const QByteArray chunk = socket->read(256 * 1024);
            c->request.bodySize += chunk.size();
            const qint64 room = keptBodyBytes - c->request.body.size();
            if (room > 0)
                c->request.body += chunk.left(room);
        }
    }
    if (c->request.bodySize >= c->expected) {
        const Request request = c->request;
        *c = Connection{};
        c->headDone = true; // anything more on this connection is ignored
        c->expected = std::numeric_limits<qint64>::max();
        respond(socket, request);
    }
}

void FakeApiServer::respond(QTcpSocket *socket, const Request &request)
{
    requests << request;
    Response response;
    if (m_fixed.contains(request.path))
        response = m_fixed.value(request.path);
    else if (m_script)
        response = m_script(request);
    else
        response = {404, R"({"error":"not_found"})"};
    if (!response.pieces.isEmpty()) {
        stream(socket, response);
        emit requestReceived();
        return;
    }
    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonOf(response.status) + "\r\n";
    out += "Content-Type: " + response.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    for (const auto &[name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    out += "Connection: close\r\n\r\n" + response.body;
    socket->write(out);
    socket->disconnectFromHost();
    emit requestReceived();
}

void FakeApiServer::stream(QTcpSocket *socket, const Response &response)
{
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonOf(response.status) + "\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    for (const auto &[name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    // The length is declared so that a dropped stream ends short of it, which the client sees as broken.
    qint64 length = 0;
    for (const Piece &piece : response.pieces)
        length += piece.bytes.size();
    if (response.drop)
        length += 1024;
    if (response.declaresLength)
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);

    auto finished = std::make_shared<bool>(false);
    connect(socket, &QTcpSocket::disconnected, this, [this, finished] {
        if (*finished)
            return;
        *finished = true;
        ++streamsLeftByClient;
        emit streamLeftByClient();
    });
    // Each piece after its delay, one timer at a time, for as long as the client stays.
    auto sendFrom = std::make_shared<std::function<void(qsizetype)>>();
    QPointer<QTcpSocket> guard(socket);
    *sendFrom = [guard, response, finished, sendFrom](qsizetype index) {
        if (!guard || *finished)
            return;
        if (index == response.pieces.size()) {
            *finished = true;
            guard->disconnectFromHost();
            return;
        }
        const Piece &piece = response.pieces[index];
        QTimer::singleShot(piece.delayMs, guard, [guard, piece, index, sendFrom] {
            if (!guard)
                return;
            guard->write(piece.bytes);
            guard->flush();
            (*sendFrom)(index + 1);
        });
    };
    (*sendFrom)(0);
}

} // namespace quillo::test
