// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// What upload servers answer: the library's JSON, an S3-compatible server's XML error bodies and a custom
// endpoint's answer read at the user's key path. A link comes out only as an absolute http(s) address with
// a host, and an error's text stays a short message however long or broken the body.
#include "FuzzSupport.h"

#include "services/ApiReply.h"
#include "services/CustomUploadForm.h"
#include "services/LibraryUploader.h"
#include "services/UploadError.h"
#include "services/UploadFormats.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace quillo;

namespace {

void checkLink(const QUrl &link, const char *what)
{
    fuzzing::check(link.isValid() && !link.isRelative() && !link.host().isEmpty(), what, link.toString());
    fuzzing::check(link.scheme() == u"http" || link.scheme() == u"https", what, link.toString());
}

void checkMessage(const UploadError &error)
{
    const QString message = error.message();
    fuzzing::check(!message.isEmpty(), "an upload error without words");
    // The status, the words around it and at most 200 user-perceived characters of the body.
    if (error.kind == UploadError::Kind::http)
        fuzzing::check(message.size() <= 64 + std::min<qsizetype>(error.body.size(), 200 * 32),
                       "an upload error longer than its bound");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const int status = input.ConsumeIntegralInRange(0, 999);
    const QString responsePath =
        QString::fromUtf8(QByteArray::fromStdString(input.ConsumeRandomLengthString(64)));
    const QByteArray body = QByteArray::fromStdString(input.ConsumeRemainingBytesAsString());

    const UploadOutcome library = LibraryUploader::interpret(ApiReply(status, body));
    if (const QUrl *link = std::get_if<QUrl>(&library)) {
        fuzzing::check(status >= 200 && status <= 299, "a link from a failed answer");
        checkLink(*link, "a library link that may not be opened");
    } else {
        checkMessage(std::get<UploadError>(library));
    }

    if (const std::optional<QUrl> link = CustomUploadForm::linkFromAnswer(body, responsePath))
        checkLink(*link, "a custom endpoint's link that may not be opened");

    // An S3-compatible server's refusal is shown from its body as it came.
    checkMessage(UploadError::http(status, UploadFormats::bodyText(body)));
    return 0;
}
