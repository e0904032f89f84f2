// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FilingRule.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace quillo {

namespace {

constexpr LabelEntry<FilingRule::Field> fields[] = {
    {FilingRule::Field::app, "App name"},
    {FilingRule::Field::title, "Window title"},
    {FilingRule::Field::kind, "Capture type"},
};

// Only the standard 36-character form (8-4-4-4-12 hex digits, either case); QUuid alone would also
// take braces.
std::optional<QUuid> uuidFromText(const QString &text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (hyphenPlace ? c != u'-' : !hex)
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

} // namespace

std::span<const LabelEntry<FilingRule::Field>> labelTable(FilingRule::Field)
{
    return fields;
}

QJsonObject FilingRule::toJson() const
{
    return QJsonObject{
        {u"id"_s, id.toString(QUuid::WithoutBraces).toUpper()},
        {u"field"_s, enumToJson(field)},
        {u"contains"_s, contains},
        {u"folder"_s, folder},
        {u"enabled"_s, enabled},
    };
}

std::optional<FilingRule> FilingRule::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue idValue = object.value(u"id");
    const QJsonValue containsValue = object.value(u"contains");
    const QJsonValue folderValue = object.value(u"folder");
    const QJsonValue enabledValue = object.value(u"enabled");
    if (!idValue.isString() || !containsValue.isString() || !folderValue.isString() || !enabledValue.isBool())
        return std::nullopt;
    const std::optional<QUuid> uuid = uuidFromText(idValue.toString());
    const std::optional<Field> fieldCase = enumFromJson<Field>(object.value(u"field"));
    if (!uuid || !fieldCase)
        return std::nullopt;
    FilingRule rule;
    rule.id = *uuid;
    rule.field = *fieldCase;
    rule.contains = containsValue.toString();
    rule.folder = folderValue.toString();
    rule.enabled = enabledValue.toBool();
    return rule;
}

} // namespace quillo
