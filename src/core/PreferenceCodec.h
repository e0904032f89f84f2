// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/DefaultsStore.h"
#include "core/PreferenceTypes.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <type_traits>

// How a setting's value is read from and written to the settings store, chosen by its type. A missing key
// gives the default. Wrong-kind values follow the store's typed reads; in addition a colour outside the
// unsigned 32-bit range, an enumeration label that is not one of its type's labels, and a colour list with
// one element that is not a colour give the default. A list of records skips (and logs) each record that does
// not decode; a record that does not decode is none.
namespace quillo::PreferenceCodec {

bool readBool(const DefaultsStore &store, QStringView key, bool fallback);
qint64 readInteger(const DefaultsStore &store, QStringView key, qint64 fallback);
quint32 readColour(const DefaultsStore &store, QStringView key, quint32 fallback);
QString readString(const DefaultsStore &store, QStringView key, const QString &fallback);
QList<quint32> readColours(const DefaultsStore &store, QStringView key, const QList<quint32> &fallback);
void logSkippedRecord(QStringView key, const QJsonValue &element);
// For log lines: the value as compact JSON text.
QString compactJson(const QJsonValue &value);

template <typename T> struct IsList : std::false_type
{
};
template <typename T> struct IsList<QList<T>> : std::true_type
{
};
template <typename T> struct IsOptional : std::false_type
{
};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type
{
};

template <typename T> QList<T> readRecords(const DefaultsStore &store, QStringView key)
{
    const QJsonValue stored = store.jsonValue(key);
    if (!stored.isArray())
        return {};
    QList<T> records;
    for (const QJsonValue &element : stored.toArray()) {
        if (std::optional<T> record = T::fromJson(element))
            records.append(*record);
        else
            logSkippedRecord(key, element);
    }
    return records;
}

template <typename T> std::optional<T> readRecord(const DefaultsStore &store, QStringView key)
{
    const QJsonValue stored = store.jsonValue(key);
    return stored.isObject() ? T::fromJson(stored) : std::nullopt;
}

template <typename T> T read(const DefaultsStore &store, QStringView key, const T &fallback)
{
    if constexpr (std::is_same_v<T, bool>)
        return readBool(store, key, fallback);
    else if constexpr (std::is_same_v<T, qint64>)
        return readInteger(store, key, fallback);
    else if constexpr (std::is_same_v<T, quint32>)
        return readColour(store, key, fallback);
    else if constexpr (std::is_same_v<T, QString>)
        return readString(store, key, fallback);
    else if constexpr (std::is_enum_v<T>) {
        const std::optional<QString> label = store.stringValue(key);
        return label ? enumFromLabel<T>(*label).value_or(fallback) : fallback;
    } else if constexpr (std::is_same_v<T, QList<quint32>>)
        return readColours(store, key, fallback);
    else if constexpr (std::is_same_v<T, std::optional<QString>>)
        return store.stringValue(key);
    else if constexpr (IsList<T>::value)
        return readRecords<typename T::value_type>(store, key);
    else if constexpr (IsOptional<T>::value)
        return readRecord<typename T::value_type>(store, key);
    else
        static_assert(IsList<T>::value, "no stored form for this setting type");
}

inline QJsonValue toStored(bool value)
{
    return value;
}
inline QJsonValue toStored(qint64 value)
{
    return value;
}
inline QJsonValue toStored(quint32 value)
{
    return qint64(value);
}
inline QJsonValue toStored(const QString &value)
{
    return value;
}

template <typename E>
requires std::is_enum_v<E> QJsonValue toStored(E value)
{
    return enumLabel(value);
}

inline QJsonValue toStored(const QList<quint32> &colours)
{
    QJsonArray array;
    for (quint32 colour : colours)
        array.append(qint64(colour));
    return array;
}

// No value removes the key.
inline QJsonValue toStored(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Undefined);
}

template <typename T> QJsonValue toStored(const QList<T> &records)
{
    QJsonArray array;
    for (const T &record : records)
        array.append(record.toJson());
    return array;
}

template <typename T> QJsonValue toStored(const std::optional<T> &record)
{
    return record ? QJsonValue(record->toJson()) : QJsonValue(QJsonValue::Undefined);
}

} // namespace quillo::PreferenceCodec
