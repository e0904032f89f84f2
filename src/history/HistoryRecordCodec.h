// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"
#include "history/HistoryItem.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>

namespace quillo {

// meta.json as pure functions. Reading is strict: the twelve required keys must be there with their JSON
// kinds (integers integral), an optional key that is absent or null has no value, URLs must parse
// (fileURL as an absolute file URL), and anything else rejects the whole record with an Error (unreadable)
// whose detail names the key. Keys outside the table are kept in extraKeys. Writing leaves absent
// optionals out (never null) and the id in canonical upper-case form.
namespace HistoryRecordCodec {

Result<HistoryItem> decode(const QByteArray &json);
QByteArray encode(const HistoryItem &item);

// Only the 8-4-4-4-12 hexadecimal form (either case), nothing around it: item folders are named by it.
std::optional<QUuid> parseUuid(QStringView text);
// Upper-case 8-4-4-4-12, no braces: the id as written and as the item folder's name.
QString canonicalUuid(const QUuid &id);

} // namespace HistoryRecordCodec

} // namespace quillo
