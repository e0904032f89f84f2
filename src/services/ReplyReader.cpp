// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/ReplyReader.h"

#include <QCoreApplication>
#include <QLocale>
#include <QNetworkReply>
#include <QPromise>

#include <memory>

namespace quillo::ReplyReader {

namespace {
constexpr auto cancelledProperty = "quilloCancelled";
}

void cancel(QNetworkReply *reply)
{
    reply->setProperty(cancelledProperty, true);
    reply->abort();
}

QFuture<ApiReply> read(QNetworkReply *reply, QObject *context, qint64 maxBytes)
{
    // Whoever gave the reply may go before it finishes (the quit ends the network access with its replies
    // unanswered): the answer is then a cancelled one, never an unfinished future, whose handlers would run
    // with no result to read.
    auto promise =
        std::shared_ptr<QPromise<ApiReply>>(new QPromise<ApiReply>, [](QPromise<ApiReply> *ending) {
            if (!ending->future().isFinished()) {
                ApiReply answer;
                answer.cancelled = true;
                answer.transportError = QCoreApplication::translate("ReplyReader", "The request was ended.");
                ending->addResult(std::move(answer));
                ending->finish();
            }
            delete ending;
        });
    promise->start();
    auto received = std::make_shared<QByteArray>();
    auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(reply, &QIODevice::readyRead, reply, [reply, received, tooLarge, maxBytes] {
        if (*tooLarge)
            return;
        const qint64 room = maxBytes - received->size();
        if (reply->bytesAvailable() > room) {
            *tooLarge = true;
            received->clear();
            reply->abort();
            return;
        }
        received->append(reply->readAll());
    });
    QObject::connect(reply, &QNetworkReply::finished, context, [reply, promise, received, tooLarge] {
        reply->deleteLater();
        ApiReply answer;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid()) {
            answer.status = status.toInt();
            answer.bodyTooLarge = *tooLarge;
            if (!*tooLarge)
                answer.body = *received + reply->readAll();
        } else if (reply->property(cancelledProperty).toBool()) {
            answer.cancelled = true;
            answer.transportError = reply->errorString();
        } else if (reply->error() == QNetworkReply::OperationCanceledError && !*tooLarge &&
                   reply->request().transferTimeout() > 0) {
            // The transfer time-out aborts the reply; its own words ("Operation canceled") say nothing.
            answer.transportError =
                QCoreApplication::translate("ReplyReader", "The server did not answer within %1 s.")
                    .arg(QLocale().toString(reply->request().transferTimeout() / 1000.0));
        } else {
            answer.transportError = reply->errorString();
        }
        promise->addResult(std::move(answer));
        promise->finish();
    });
    return promise->future();
}

} // namespace quillo::ReplyReader
