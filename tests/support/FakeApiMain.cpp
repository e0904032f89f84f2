// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// quillo-fake-api: the test stand-in for the maker's server, for trying the application by hand or under
// Xvfb. Uploads with the expected key get a link, others a 401; login links answer the same way.
#include "support/FakeApiServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

using quillo::test::FakeApiServer;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A loopback stand-in for Quillo's API server."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port (0: any free one)."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption keyOption(QStringLiteral("key"), QStringLiteral("The account key to accept."),
                                       QStringLiteral("key"), QStringLiteral("test-key"));
    parser.addOptions({portOption, keyOption});
    parser.process(app);

    FakeApiServer server;
    const QByteArray key = parser.value(keyOption).toUtf8();
    int uploads = 0;
    server.setScript([&key, &uploads, &server](const FakeApiServer::Request &request) {
        const auto json = [](int status, const QJsonObject &object) {
            return FakeApiServer::Response{status, QJsonDocument(object).toJson(QJsonDocument::Compact)};
        };
        const QString base = QStringLiteral("https://library.quillo.invalid");
        if (request.path == "/library/upload") {
            if (request.headers.value("x-qlo-key") != key)
                return json(401, {{QStringLiteral("error"), QStringLiteral("bad_key")}});
            ++uploads;
            const QString name = QString::fromUtf8(request.headers.value("x-qlo-filename"));
            return json(200, {{QStringLiteral("url"),
                               QStringLiteral("%1/s/%2/%3").arg(base).arg(uploads).arg(name)}});
        }
        if (request.path == "/library/login-link") {
            const QJsonObject fields = QJsonDocument::fromJson(request.body).object();
            if (fields.value(QStringLiteral("key")).toString().toUtf8() != key)
                return json(401, {{QStringLiteral("error"), QStringLiteral("bad_key")}});
            return json(200, {{QStringLiteral("url"), base + QStringLiteral("/signed-in")}});
        }
        (void)server;
        return json(404, {{QStringLiteral("error"), QStringLiteral("not_found")}});
    });
    if (!server.listen(static_cast<quint16>(parser.value(portOption).toUInt()))) {
        std::fprintf(stderr, "quillo-fake-api: cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("%s\n", qPrintable(server.origin().toString()));
    std::fflush(stdout);
    return app.exec();
}
