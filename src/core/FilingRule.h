// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/EnumLabels.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace quillo {

// One auto-filing rule; the setting filingRules keeps them in the order they are checked.
struct FilingRule
{
    enum class Field { app, title, kind };

    QUuid id = QUuid::createUuid();
    Field field = Field::app;
    QString contains;
    QString folder;
    bool enabled = true;

    // {"id":"<UUID, upper case>","field":"<label>","contains":"…","folder":"…","enabled":true}
    QJsonObject toJson() const;
    // Strict: all five keys with their JSON types, an id that is a UUID and a field that is a label;
    // other keys are ignored. None on any failure.
    static std::optional<FilingRule> fromJson(const QJsonValue &value);

    bool operator==(const FilingRule &) const = default;
};

std::span<const LabelEntry<FilingRule::Field>> labelTable(FilingRule::Field);

} // namespace quillo
