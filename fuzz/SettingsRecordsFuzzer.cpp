// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON records kept in the settings (filing rules, stored areas, background recipes): any JSON value
// either decodes or does not, and what decodes survives its own encoding unchanged.
#include "FuzzSupport.h"

#include "core/BackgroundPresetData.h"
#include "core/FilingRule.h"
#include "core/StoredArea.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace quillo;

namespace {

template <typename Record> void roundTrip(const QJsonValue &value, const char *name)
{
    const std::optional<Record> record = Record::fromJson(value);
    if (!record)
        return;
    const std::optional<Record> again = Record::fromJson(record->toJson());
    fuzzing::check(again.has_value(), "an encoded record does not decode", QString::fromLatin1(name));
    fuzzing::check(*again == *record, "a record changes through its encoding", QString::fromLatin1(name));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument document = QJsonDocument::fromJson(fuzzing::bytes(data, size));
    QJsonArray values = document.isArray() ? document.array() : QJsonArray();
    if (document.isObject())
        values.append(document.object());
    for (const QJsonValue &value : values) {
        roundTrip<FilingRule>(value, "filing rule");
        roundTrip<StoredArea>(value, "stored area");
        roundTrip<BackgroundPresetData>(value, "background recipe");
    }
    BackgroundPresetData::fromJsonList(values);
    return 0;
}
