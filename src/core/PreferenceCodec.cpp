// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PreferenceCodec.h"
#include "core/Logging.h"

#include <QJsonDocument>

#include <limits>

using namespace Qt::StringLiterals;

namespace quillo::PreferenceCodec {

namespace {

constexpr qint64 maxColour = std::numeric_limits<quint32>::max();

std::optional<quint32> colourElement(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number < 0 || number > double(maxColour) || number != double(qint64(number)))
        return std::nullopt;
    return quint32(value.toInteger());
}

} // namespace

bool readBool(const DefaultsStore &store, QStringView key, bool fallback)
{
    return store.contains(key) ? store.boolValue(key) : fallback;
}

qint64 readInteger(const DefaultsStore &store, QStringView key, qint64 fallback)
{
    return store.contains(key) ? store.integerValue(key) : fallback;
}

// A colour outside the unsigned 32-bit range is unreadable rather than wrapped into some other colour.
quint32 readColour(const DefaultsStore &store, QStringView key, quint32 fallback)
{
    if (!store.contains(key))
        return fallback;
    const qint64 value = store.integerValue(key);
    return value >= 0 && value <= maxColour ? quint32(value) : fallback;
}

QString readString(const DefaultsStore &store, QStringView key, const QString &fallback)
{
    return store.stringValue(key).value_or(fallback);
}

// One element that is not a colour makes the whole list unreadable; an empty array is an empty list.
QList<quint32> readColours(const DefaultsStore &store, QStringView key, const QList<quint32> &fallback)
{
    const std::optional<QJsonArray> array = store.arrayValue(key);
    if (!array)
        return fallback;
    QList<quint32> colours;
    for (const QJsonValue &element : *array) {
        const std::optional<quint32> colour = colourElement(element);
        if (!colour)
            return fallback;
        colours.append(*colour);
    }
    return colours;
}

// Skipping one record instead of emptying the list keeps every other record through the next write.
void logSkippedRecord(QStringView key, const QJsonValue &element)
{
    qCWarning(lcCore).noquote() << u"Quillo: skipping an unreadable entry of \"%1\": %2"_s.arg(
        key, compactJson(element));
}

QString compactJson(const QJsonValue &value)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

} // namespace quillo::PreferenceCodec
