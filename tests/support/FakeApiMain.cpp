// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// quillo-fake-api: the test stand-in for the maker's server, for trying the application by hand or under
// Xvfb. Uploads with the expected key get a link, others a 401; login links answer the same way. Ask Claude:
// "ai/usage" answers the figures given, "ai/ask" streams the answer of the tier asked for in small pieces
// that split lines and characters, and a stream the client leaves early is reported on stdout.
#include "support/ClaudeEvents.h"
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
    const QCommandLineOption usageOption(
        QStringLiteral("usage"), QStringLiteral("The JSON object ai/usage answers."), QStringLiteral("json"),
        QStringLiteral(R"({"allowance":60,"remaining":12,"credits":5,"resetsAt":"2026-02-01T00:00:00Z"})"));
    const QCommandLineOption answerOption(
        QStringLiteral("answer"), QStringLiteral("The standard answer."), QStringLiteral("text"),
        QStringLiteral(
            "The picture shows **three colour bands**: red, green and blue. Nothing is wrong here."));
    const QCommandLineOption deepOption(QStringLiteral("deep-answer"), QStringLiteral("The deep answer."),
                                        QStringLiteral("text"),
                                        QStringLiteral("Looking closer: the bands are *pure* colours, "
                                                       "`#ff0000`, `#00ff00` and `#0000ff`."));
    const QCommandLineOption pieceOption(QStringLiteral("piece-ms"),
                                         QStringLiteral("Milliseconds between the pieces of an answer."),
                                         QStringLiteral("ms"), QStringLiteral("60"));
    const QCommandLineOption firstOption(QStringLiteral("first-ms"),
                                         QStringLiteral("Milliseconds before the first piece of an answer."),
                                         QStringLiteral("ms"), QStringLiteral("0"));
    parser.addOptions(
        {portOption, keyOption, usageOption, answerOption, deepOption, pieceOption, firstOption});
    parser.process(app);
    const QByteArray usage = parser.value(usageOption).toUtf8();
    const QString standardAnswer = parser.value(answerOption);
    const QString deepAnswer = parser.value(deepOption);
    const int pieceMs = parser.value(pieceOption).toInt();
    const int firstMs = parser.value(firstOption).toInt();

    FakeApiServer server;
    const QByteArray key = parser.value(keyOption).toUtf8();
    int uploads = 0;
    server.setScript([&](const FakeApiServer::Request &request) {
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
        if (request.path == "/ai/usage")
            return FakeApiServer::Response{200, usage};
        if (request.path == "/ai/ask") {
            const QJsonObject fields = QJsonDocument::fromJson(request.body).object();
            const bool deep = fields.value(QStringLiteral("tier")).toString() == u"deep";
            const QJsonObject figures = QJsonDocument::fromJson(usage).object();
            const QList<QPair<QByteArray, QByteArray>> headers{
                {"x-ai-allowance", QByteArray::number(figures.value(QStringLiteral("allowance")).toInt())},
                {"x-ai-remaining", QByteArray::number(figures.value(QStringLiteral("remaining")).toInt())},
                {"x-ai-credits", QByteArray::number(figures.value(QStringLiteral("credits")).toInt())}};
            namespace events = quillo::test::ClaudeEvents;
            FakeApiServer::Response response =
                events::streamed(events::answer(deep ? deepAnswer : standardAnswer, 4), 7, pieceMs, headers);
            response.pieces.first().delayMs = firstMs;
            return response;
        }
        (void)server;
        return json(404, {{QStringLiteral("error"), QStringLiteral("not_found")}});
    });
    QObject::connect(&server, &FakeApiServer::streamLeftByClient, &server, [] {
        std::printf("stream left by client\n");
        std::fflush(stdout);
    });
    if (!server.listen(static_cast<quint16>(parser.value(portOption).toUInt()))) {
        std::fprintf(stderr, "quillo-fake-api: cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("%s\n", qPrintable(server.origin().toString()));
    std::fflush(stdout);
    return app.exec();
}
