// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHashFunctions>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <utility>

namespace quillo {

// One enumeration's cases with their stored raw values, in declared order. The raw value is both what is
// stored and the label, and lookups are exact: a stored text that differs in case is no value.
template<typename Enum, size_t N>
struct RawValueTable
{
    std::array<std::pair<Enum, const char *>, N> entries;

    QString rawValue(Enum value) const
    {
        for (const auto &[candidate, raw] : entries) {
            if (candidate == value)
                return QString::fromLatin1(raw);
        }
        return {};
    }

    std::optional<Enum> fromRawValue(QStringView raw) const
    {
        for (const auto &[candidate, text] : entries) {
            if (raw == QLatin1String(text))
                return candidate;
        }
        return std::nullopt;
    }

    QList<Enum> cases() const
    {
        QList<Enum> result;
        for (const auto &entry : entries)
            result.append(entry.first);
        return result;
    }

    size_t hash(Enum value, size_t seed) const { return ::qHash(rawValue(value), seed); }
};

} // namespace quillo
