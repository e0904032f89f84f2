// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace quillo {

// One case of a settings enumeration and its label. The label is the stored form and the text the
// settings pages show, so it is kept byte for byte (UTF-8).
template <typename E> struct LabelEntry
{
    E value;
    const char *label;
};

// Every enumeration provides `std::span<const LabelEntry<E>> labelTable(E)` next to its declaration,
// listing its cases in declaration order; the helpers below find it by argument-dependent lookup.

template <typename E> QString enumLabel(E value)
{
    for (const LabelEntry<E> &entry : labelTable(E{})) {
        if (entry.value == value)
            return QString::fromUtf8(entry.label);
    }
    return {};
}

// Whole, case-sensitive comparison; any other text is no case.
template <typename E> std::optional<E> enumFromLabel(QStringView text)
{
    for (const LabelEntry<E> &entry : labelTable(E{})) {
        if (text == QString::fromUtf8(entry.label))
            return entry.value;
    }
    return std::nullopt;
}

template <typename E> QList<E> enumCases()
{
    QList<E> cases;
    for (const LabelEntry<E> &entry : labelTable(E{}))
        cases.append(entry.value);
    return cases;
}

// The JSON form of the enumerations that records carry: a string holding the label.
template <typename E> QJsonValue enumToJson(E value)
{
    return QJsonValue(enumLabel(value));
}

// None for a non-string or a text that is no label; the enclosing record then fails to decode.
template <typename E> std::optional<E> enumFromJson(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return enumFromLabel<E>(value.toString());
}

} // namespace quillo
