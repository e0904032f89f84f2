// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/CustomUploadForm.h"

#include "core/SplitOnNewlines.h"
#include "services/SafeLink.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringDecoder>
#include <QUuid>

#include <algorithm>

namespace quillo::CustomUploadForm {

namespace {

QString trimmedSpacesAndTabs(QStringView text)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (!text.isEmpty() && blank(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && blank(text.back()))
        text.chop(1);
    return text.toString();
}

// RFC 9110 token characters.
bool isToken(const QString &name)
{
    static constexpr QStringView marks = u"!#$%&'*+-.^_`|~";
    return !name.isEmpty() && std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               marks.contains(c);
    });
}

// Splits at the first colon that has at least one character before it; colons that open the line are
// skipped. None when the line has no such colon.
std::optional<std::pair<QString, QString>> nameAndValue(const QString &line)
{
    qsizetype start = 0;
    while (start < line.size() && line.at(start) == u':')
        ++start;
    const qsizetype colon = line.indexOf(u':', start);
    if (start == line.size() || colon < 0)
        return std::nullopt;
    const QString name = trimmedSpacesAndTabs(QStringView(line).mid(start, colon - start));
    const QString value = trimmedSpacesAndTabs(QStringView(line).mid(colon + 1));
    return std::pair{name, value};
}

std::optional<QJsonValue> walk(QJsonValue current, const QString &path)
{
    for (const QString &piece : path.split(u'.', Qt::SkipEmptyParts)) {
        bool isIndex = false;
        const qlonglong index = piece.toLongLong(&isIndex);
        if (isIndex && current.isArray() && index >= 0 && index < current.toArray().size()) {
            current = current.toArray().at(qsizetype(index));
        } else if (current.isObject()) {
            const QJsonObject object = current.toObject();
            if (!object.contains(piece))
                return std::nullopt;
            current = object.value(piece);
        } else {
            return std::nullopt;
        }
    }
    return current;
}

} // namespace

QString newBoundary()
{
    return QStringLiteral("Quillo-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

Headers withHeaderLines(Headers base, const QString &lines)
{
    for (const QString &line : splitOnNewlines(lines, -1, true)) {
        const auto pair = nameAndValue(line);
        if (!pair || pair->first.isEmpty() || !isToken(pair->first))
            continue;
        const QByteArray name = pair->first.toLatin1();
        const QByteArray value = pair->second.toUtf8();
        const auto same = std::find_if(base.begin(), base.end(), [&](const auto &header) {
            return header.first.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (same != base.end())
            *same = {name, value};
        else
            base.append({name, value});
    }
    return base;
}

QByteArray escapedFormName(const QString &name)
{
    QByteArray escaped = name.toUtf8();
    escaped.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return escaped;
}

QByteArray bodyPrefix(const QString &boundary, const QString &fieldName, const QString &fileName,
                      const QString &contentType)
{
    return "--" + boundary.toLatin1() + "\r\n" + "Content-Disposition: form-data; name=\"" +
           escapedFormName(fieldName) + "\"; filename=\"" + escapedFormName(fileName) + "\"\r\n" +
           "Content-Type: " + contentType.toLatin1() + "\r\n\r\n";
}

QByteArray bodySuffix(const QString &boundary)
{
    return "\r\n--" + boundary.toLatin1() + "--\r\n";
}

std::optional<QUrl> linkFromAnswer(const QByteArray &body, const QString &responsePath)
{
    if (!responsePath.isEmpty()) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(body, &error);
        if (error.error == QJsonParseError::NoError) {
            const QJsonValue top = document.isArray() ? QJsonValue(document.array()) : document.object();
            if (const auto value = walk(top, responsePath)) {
                if (auto link = SafeLink::fromJson(*value))
                    return link;
            }
        }
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(body);
    if (decoder.hasError())
        return std::nullopt;
    return SafeLink::fromText(text.trimmed());
}

} // namespace quillo::CustomUploadForm
