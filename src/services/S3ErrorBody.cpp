// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/S3ErrorBody.h"

#include "services/UploadError.h"

#include <QCoreApplication>
#include <QHash>
#include <QXmlStreamReader>

namespace quillo::S3ErrorBody {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("S3ErrorBody", text);
}

QString sentenceFor(const QString &code)
{
    static const QHash<QString, const char *> sentences{
        {QStringLiteral("SignatureDoesNotMatch"),
         QT_TRANSLATE_NOOP("S3ErrorBody", "The secret key does not match the access key.")},
        {QStringLiteral("InvalidAccessKeyId"),
         QT_TRANSLATE_NOOP("S3ErrorBody", "The storage does not know this access key ID.")},
        {QStringLiteral("AccessDenied"),
         QT_TRANSLATE_NOOP("S3ErrorBody",
                           "The storage refused access: this key may not write to the bucket.")},
        {QStringLiteral("NoSuchBucket"),
         QT_TRANSLATE_NOOP("S3ErrorBody", "There is no bucket of this name at this endpoint.")},
        {QStringLiteral("AuthorizationHeaderMalformed"),
         QT_TRANSLATE_NOOP("S3ErrorBody", "The region does not match the bucket's region.")},
        {QStringLiteral("PermanentRedirect"),
         QT_TRANSLATE_NOOP("S3ErrorBody", "The bucket lives at another endpoint or region.")},
        {QStringLiteral("RequestTimeTooSkewed"),
         QT_TRANSLATE_NOOP("S3ErrorBody", "This computer's clock is too far off for the storage.")},
        {QStringLiteral("EntityTooLarge"),
         QT_TRANSLATE_NOOP("S3ErrorBody", "The file is larger than the storage accepts.")},
        {QStringLiteral("AccessControlListNotSupported"),
         QT_TRANSLATE_NOOP("S3ErrorBody",
                           "The bucket takes no public-read setting: turn off \"Make uploads public\".")},
        {QStringLiteral("InvalidBucketName"),
         QT_TRANSLATE_NOOP("S3ErrorBody", "The bucket name is not valid.")},
    };
    const auto found = sentences.constFind(code);
    return found == sentences.cend() ? QString() : tr(*found);
}

} // namespace

std::optional<QString> explanation(const QByteArray &body)
{
    QXmlStreamReader xml(body);
    if (!xml.readNextStartElement() || xml.name() != u"Error")
        return std::nullopt;
    QString code, message;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"Code")
            code = xml.readElementText().trimmed();
        else if (xml.name() == u"Message")
            message = xml.readElementText().simplified();
        else
            xml.skipCurrentElement();
    }
    if (code.isEmpty() || xml.hasError())
        return std::nullopt;
    QString sentence = sentenceFor(code);
    if (sentence.isEmpty())
        sentence = message.isEmpty() ? tr("The storage refused the upload.") : firstGraphemes(message, 200);
    return tr("%1 (%2)").arg(sentence, firstGraphemes(code, 60));
}

} // namespace quillo::S3ErrorBody
