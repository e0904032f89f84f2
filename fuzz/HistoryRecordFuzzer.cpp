// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// meta.json as any program or a damaged disk may leave it: a record either decodes or is refused with a
// reason, and a decoded one survives its own writing unchanged (extra keys included).
#include "FuzzSupport.h"

#include "history/HistoryRecordCodec.h"

#include <QDir>
#include <QJsonDocument>

using namespace quillo;

namespace {

std::optional<QUrl> encoded(const std::optional<QUrl> &address)
{
    if (!address)
        return address;
    return QUrl(address->toString(QUrl::FullyEncoded), QUrl::StrictMode);
}

HistoryItem withEncodedAddresses(HistoryItem item)
{
    item.fileURL = encoded(item.fileURL);
    item.link = encoded(item.link);
    return item;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzzing::bytes(data, size);
    const Result<HistoryItem> item = HistoryRecordCodec::decode(input);
    if (!item) {
        fuzzing::check(!item.error().detail.isEmpty(), "a record refused without a reason");
        return 0;
    }
    fuzzing::check(!item->id.isNull(), "a record without an id");
    if (item->fileURL)
        fuzzing::check(item->fileURL->isLocalFile() && QDir::isAbsolutePath(item->fileURL->toLocalFile()),
                       "a saved file that is no absolute local file", item->fileURL->toString());
    const QByteArray written = HistoryRecordCodec::encode(*item);
    fuzzing::check(QJsonDocument::fromJson(written).isObject(), "a record written as no JSON object",
                   QString::fromUtf8(written));
    const Result<HistoryItem> again = HistoryRecordCodec::decode(written);
    fuzzing::check(bool(again), "a written record does not read back",
                   again ? QString() : again.error().detail);
    // An address is written in its encoded form ("#" inside a fragment as "%23"), which reads back as an
    // equivalent address that QUrl does not call equal; every other field must come back as it was.
    fuzzing::check(*again == withEncodedAddresses(*item), "a record changes through its writing",
                   QString::fromUtf8(written));
    fuzzing::check(HistoryRecordCodec::encode(*again) == written,
                   "a record is written otherwise the second time", QString::fromUtf8(written));
    const std::optional<QUuid> folder =
        HistoryRecordCodec::parseUuid(HistoryRecordCodec::canonicalUuid(item->id));
    fuzzing::check(folder == item->id, "an id whose folder name does not read back");
    return 0;
}
