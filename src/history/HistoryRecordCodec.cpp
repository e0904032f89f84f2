// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryRecordCodec.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace quillo::HistoryRecordCodec {

namespace {

const char *const context = "quillo::HistoryRecordCodec";

const std::initializer_list<QLatin1StringView> tableKeys = {
    QLatin1StringView("id"),        QLatin1StringView("createdAt"),  QLatin1StringView("name"),
    QLatin1StringView("kind"),      QLatin1StringView("pixelWidth"), QLatin1StringView("pixelHeight"),
    QLatin1StringView("scale"),     QLatin1StringView("format"),     QLatin1StringView("bytes"),
    QLatin1StringView("annotated"), QLatin1StringView("pinned"),     QLatin1StringView("appName"),
    QLatin1StringView("fileURL"),   QLatin1StringView("text"),       QLatin1StringView("textIndexed"),
    QLatin1StringView("isVideo"),   QLatin1StringView("link"),       QLatin1StringView("duration")};

// What each number can mean. Dates from the Unix epoch to the year 9900 (seconds since 2001): far beyond
// either overflows the conversion to a date. Pixel sides past any image the decoder accepts. A scale is a
// screen's pixels per point.
constexpr double earliestCreatedAt = -978307200.0;
constexpr double latestCreatedAt = 2.5e11;
constexpr qint64 maxPixelSide = 1000000;
constexpr double maxScale = 64;
constexpr double maxDurationSeconds = 1e9;

// Collects the first reason a record is rejected; every read after that answers a harmless default.
class Reader
{
public:
    explicit Reader(const QJsonObject &object) : m_object(object) {}

    std::optional<Error> failure() const { return m_failure; }

    QString string(QLatin1StringView key) { return present(key, &QJsonValue::isString).toString(); }
    bool boolean(QLatin1StringView key) { return present(key, &QJsonValue::isBool).toBool(); }
    double number(QLatin1StringView key, double min, double max)
    {
        const double value = present(key, &QJsonValue::isDouble).toDouble();
        if (!std::isfinite(value))
            reject(key, "is not a finite number");
        else if (value < min || value > max)
            reject(key, "is out of range");
        return value;
    }
    qint64 integer(QLatin1StringView key, qint64 min, qint64 max)
    {
        const QJsonValue value = present(key, &QJsonValue::isDouble);
        const double d = value.toDouble();
        // 2^63: the first double outside qint64.
        if (!std::isfinite(d) || d != std::floor(d) || std::abs(d) >= 9223372036854775808.0) {
            reject(key, "is not an integer");
            return 0;
        }
        const qint64 integral = value.toInteger(qint64(d));
        if (integral < min || integral > max)
            reject(key, "is out of range");
        return integral;
    }
    QUuid uuid(QLatin1StringView key)
    {
        const std::optional<QUuid> id = parseUuid(string(key));
        if (!id)
            reject(key, "is not a UUID");
        return id.value_or(QUuid());
    }

    std::optional<QString> optionalString(QLatin1StringView key)
    {
        return optional<QString>(key, &QJsonValue::isString,
                                 [](const QJsonValue &v) { return v.toString(); });
    }
    std::optional<bool> optionalBool(QLatin1StringView key)
    {
        return optional<bool>(key, &QJsonValue::isBool, [](const QJsonValue &v) { return v.toBool(); });
    }
    std::optional<double> optionalNumber(QLatin1StringView key, double min, double max)
    {
        const auto value =
            optional<double>(key, &QJsonValue::isDouble, [](const QJsonValue &v) { return v.toDouble(); });
        if (value && !std::isfinite(*value))
            reject(key, "is not a finite number");
        else if (value && (*value < min || *value > max))
            reject(key, "is out of range");
        return value;
    }
    std::optional<QUrl> optionalUrl(QLatin1StringView key, bool fileOnly)
    {
        const std::optional<QString> text = optionalString(key);
        if (!text)
            return std::nullopt;
        const QUrl url(*text, QUrl::StrictMode);
        bool good = url.isValid() && !url.scheme().isEmpty();
        if (fileOnly)
            good =
                good && url.isLocalFile() && url.host().isEmpty() && QDir::isAbsolutePath(url.toLocalFile());
        if (!good) {
            reject(key, fileOnly ? "is not a file URL" : "is not a URL");
            return std::nullopt;
        }
        return url;
    }

private:
    QJsonValue present(QLatin1StringView key, bool (QJsonValue::*isKind)() const)
    {
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined())
            reject(key, "is missing");
        else if (!(value.*isKind)())
            reject(key, "has the wrong kind");
        return m_failure ? QJsonValue() : value;
    }

    template <typename T, typename Convert>
    std::optional<T> optional(QLatin1StringView key, bool (QJsonValue::*isKind)() const, Convert convert)
    {
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        if (!(value.*isKind)()) {
            reject(key, "has the wrong kind");
            return std::nullopt;
        }
        return convert(value);
    }

    void reject(QLatin1StringView key, const char *why)
    {
        if (!m_failure)
            m_failure = Error::translated(Error::Kind::unreadable, context, "the key “%1” %2", QString(key),
                                          QString::fromLatin1(why));
    }

    const QJsonObject &m_object;
    std::optional<Error> m_failure;
};

void putOptional(QJsonObject &object, QLatin1StringView key, const std::optional<QJsonValue> &value)
{
    if (value)
        object.insert(key, *value);
    else
        object.remove(key);
}

} // namespace

std::optional<QUuid> parseUuid(QStringView text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (dash ? c != u'-' : !hex)
            return std::nullopt;
    }
    const QUuid id = QUuid::fromString(text);
    if (id.isNull() && text != QStringView(u"00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return id;
}

QString canonicalUuid(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

Result<HistoryItem> decode(const QByteArray &json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return Error::translated(Error::Kind::unreadable, context, "not a JSON object (%1)",
                                 parseError.errorString());
    const QJsonObject object = document.object();
    Reader read(object);
    HistoryItem item;
    item.id = read.uuid(QLatin1StringView("id"));
    item.createdAt = read.number(QLatin1StringView("createdAt"), earliestCreatedAt, latestCreatedAt);
    item.name = read.string(QLatin1StringView("name"));
    item.kind = read.string(QLatin1StringView("kind"));
    item.pixelWidth = read.integer(QLatin1StringView("pixelWidth"), 0, maxPixelSide);
    item.pixelHeight = read.integer(QLatin1StringView("pixelHeight"), 0, maxPixelSide);
    item.scale = read.number(QLatin1StringView("scale"), std::nextafter(0.0, 1.0), maxScale);
    item.format = read.string(QLatin1StringView("format"));
    item.bytes = read.integer(QLatin1StringView("bytes"), 0, std::numeric_limits<qint64>::max());
    item.annotated = read.boolean(QLatin1StringView("annotated"));
    item.pinned = read.boolean(QLatin1StringView("pinned"));
    item.isVideo = read.boolean(QLatin1StringView("isVideo"));
    item.appName = read.optionalString(QLatin1StringView("appName"));
    item.fileURL = read.optionalUrl(QLatin1StringView("fileURL"), true);
    item.text = read.optionalString(QLatin1StringView("text"));
    item.textIndexed = read.optionalBool(QLatin1StringView("textIndexed"));
    item.link = read.optionalUrl(QLatin1StringView("link"), false);
    item.duration = read.optionalNumber(QLatin1StringView("duration"), 0, maxDurationSeconds);
    if (const std::optional<Error> failure = read.failure())
        return *failure;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (std::find(tableKeys.begin(), tableKeys.end(), it.key()) == tableKeys.end())
            item.extraKeys.insert(it.key(), it.value());
    }
    return item;
}

QByteArray encode(const HistoryItem &item)
{
    QJsonObject object = item.extraKeys;
    object.insert(QLatin1StringView("id"), canonicalUuid(item.id));
    object.insert(QLatin1StringView("createdAt"), item.createdAt);
    object.insert(QLatin1StringView("name"), item.name);
    object.insert(QLatin1StringView("kind"), item.kind);
    object.insert(QLatin1StringView("pixelWidth"), item.pixelWidth);
    object.insert(QLatin1StringView("pixelHeight"), item.pixelHeight);
    object.insert(QLatin1StringView("scale"), item.scale);
    object.insert(QLatin1StringView("format"), item.format);
    object.insert(QLatin1StringView("bytes"), item.bytes);
    object.insert(QLatin1StringView("annotated"), item.annotated);
    object.insert(QLatin1StringView("pinned"), item.pinned);
    object.insert(QLatin1StringView("isVideo"), item.isVideo);
    const auto url = [](const std::optional<QUrl> &u) -> std::optional<QJsonValue> {
        return u ? std::optional<QJsonValue>(u->toString(QUrl::FullyEncoded)) : std::nullopt;
    };
    putOptional(object, QLatin1StringView("appName"),
                item.appName ? std::optional<QJsonValue>(*item.appName) : std::nullopt);
    putOptional(object, QLatin1StringView("fileURL"), url(item.fileURL));
    putOptional(object, QLatin1StringView("text"),
                item.text ? std::optional<QJsonValue>(*item.text) : std::nullopt);
    putOptional(object, QLatin1StringView("textIndexed"),
                item.textIndexed ? std::optional<QJsonValue>(*item.textIndexed) : std::nullopt);
    putOptional(object, QLatin1StringView("link"), url(item.link));
    putOptional(object, QLatin1StringView("duration"),
                item.duration ? std::optional<QJsonValue>(*item.duration) : std::nullopt);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace quillo::HistoryRecordCodec
