// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/CustomUploader.h"

#include "services/CustomUploadForm.h"
#include "services/MultipartFileDevice.h"
#include "services/UploadClient.h"
#include "services/UploadFormats.h"

#include <QFileInfo>

#include <memory>

namespace quillo {

CustomUploader::CustomUploader(UploadClient &client, QObject *parent) : QObject(parent), m_client(client) {}

QFuture<UploadOutcome> CustomUploader::upload(const QString &path, const CustomConfig &config,
                                              UploadTicket *ticket)
{
    const QUrl url(config.url);
    if (!url.isValid() || url.isRelative())
        return QtFuture::makeReadyFuture(UploadOutcome(UploadError::of(UploadError::Kind::notConfigured)));
    const QString fileName = QFileInfo(path).fileName();
    const QString boundary = CustomUploadForm::newBoundary();
    auto body = std::make_unique<MultipartFileDevice>(
        CustomUploadForm::bodyPrefix(boundary, config.fieldName, fileName,
                                     UploadFormats::contentTypeOfFile(fileName)),
        path, CustomUploadForm::bodySuffix(boundary));
    if (!body->open(QIODevice::ReadOnly))
        return QtFuture::makeReadyFuture(UploadOutcome(UploadError::other(body->errorString())));
    const CustomUploadForm::Headers headers = CustomUploadForm::withHeaderLines(
        {{"Content-Type", "multipart/form-data; boundary=" + boundary.toLatin1()}}, config.headers);
    const QString responsePath = config.responsePath;
    return m_client.send("POST", url, headers, std::move(body), timeoutMs, ticket)
        .then(this, [responsePath](const ApiReply &reply) -> UploadOutcome {
            if (reply.cancelled)
                return UploadError::of(UploadError::Kind::cancelled);
            if (!reply.reached())
                return UploadError::other(reply.transportError);
            const QByteArray answer = reply.body.value_or(QByteArray());
            if (reply.status < 200 || reply.status > 299)
                return UploadError::http(reply.status, UploadFormats::bodyText(answer));
            if (auto link = CustomUploadForm::linkFromAnswer(answer, responsePath))
                return *link;
            return UploadError::of(UploadError::Kind::noLink);
        });
}

} // namespace quillo
