// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The history folder as another program or a damaged disk may leave it: item folders with any record,
// folders named like no item, plain files and symbolic links in their place (to a folder outside the
// history, or as the record itself). The scan loads only real item folders whose record names them, in
// order of time, and never writes through a link to what lies outside.
#include "FuzzSupport.h"

#include "history/HistoryFiles.h"
#include "history/HistoryRecordCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <fuzzer/FuzzedDataProvider.h>

#include <atomic>
#include <limits>

#include <unistd.h>

using namespace quillo;

namespace {

// A record outside the history that a link may lead to; it must stay as it is (pinned, which the scan
// clears in records it loads).
const QByteArray outsideRecord = R"({"id":"0F0F0F0F-0000-4000-8000-000000000001","createdAt":1,"name":"n",)"
                                 R"("kind":"area","pixelWidth":1,"pixelHeight":1,"scale":1,"format":"PNG",)"
                                 R"("bytes":1,"annotated":false,"pinned":true,"isVideo":false})";

QString entryName(FuzzedDataProvider &input, QString &id)
{
    QByteArray raw(16, '\0');
    for (char &byte : raw)
        byte = char(input.ConsumeIntegral<uint8_t>());
    id = HistoryRecordCodec::canonicalUuid(QUuid::fromRfc4122(raw));
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return id;
    case 1:
        return id.toLower();
    case 2:
        return QStringLiteral("{%1}").arg(id);
    default: {
        QString name = QString::fromUtf8(QByteArray::fromStdString(input.ConsumeRandomLengthString(40)));
        name.replace(u'/', u'_').remove(QChar(0));
        return name.isEmpty() || name == u"." || name == u".." ? id : name;
    }
    }
}

void makeEntry(FuzzedDataProvider &input, const QString &root, const QString &outside)
{
    QString id;
    const QString name = entryName(input, id);
    const QString path = root + u'/' + name;
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return;
    QByteArray record = QByteArray::fromStdString(input.ConsumeRandomLengthString(2048));
    // "@ID@" stands for the folder's own id, so that records that name their folder are easy to reach.
    record.replace("@ID@", id.toLatin1());
    switch (input.ConsumeIntegralInRange(0, 4)) {
    case 0:
        QDir().mkdir(path);
        fuzzing::writeFile(path + QStringLiteral("/meta.json"), record);
        break;
    case 1:
        QDir().mkdir(path);
        QFile::link(outside + QStringLiteral("/meta.json"), path + QStringLiteral("/meta.json"));
        break;
    case 2:
        QFile::link(outside, path);
        break;
    case 3:
        fuzzing::writeFile(path, record);
        break;
    default:
        QDir().mkdir(path);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const QString root = fuzzing::folder() + QStringLiteral("/history");
    const QString outside = fuzzing::folder() + QStringLiteral("/outside");
    QDir(root).removeRecursively();
    QDir(outside).removeRecursively();
    QDir().mkpath(root);
    QDir().mkpath(outside);
    fuzzing::writeFile(outside + QStringLiteral("/meta.json"), outsideRecord);
    const int entries = input.ConsumeIntegralInRange(0, 6);
    for (int i = 0; i < entries; ++i)
        makeEntry(input, root, outside);

    // Any date loads: keeping future records aside is the store's rule, checked by its own tests.
    const double anyDate = std::numeric_limits<double>::infinity();
    const std::atomic<bool> neverStop{false};
    HistoryFiles files(root);
    const HistoryFiles::Loaded loaded = files.load(anyDate, neverStop);
    QSet<QUuid> ids;
    for (qsizetype i = 0; i < loaded.items.size(); ++i) {
        const HistoryItem &item = loaded.items[i];
        const QFileInfo folder(files.folder(item.id));
        fuzzing::check(folder.isDir() && !folder.isSymLink(), "an item loaded from no real folder",
                       folder.filePath());
        fuzzing::check(!QFileInfo(files.path(item.id, HistoryFiles::metaFile)).isSymLink(),
                       "an item loaded through a linked record", folder.filePath());
        fuzzing::check(!ids.contains(item.id), "an item loaded twice");
        ids.insert(item.id);
        fuzzing::check(!item.pinned, "a pin outlived the scan");
        fuzzing::check(i == 0 || loaded.items[i - 1].createdAt >= item.createdAt,
                       "items out of order of time");
    }
    for (const QString &aside : loaded.keptAside)
        fuzzing::check(!ids.contains(HistoryRecordCodec::parseUuid(aside).value_or(QUuid())),
                       "a folder both loaded and kept aside", aside);
    QFile record(outside + QStringLiteral("/meta.json"));
    fuzzing::check(record.open(QIODevice::ReadOnly) && record.readAll() == outsideRecord,
                   "a record outside the history was written through a link");
    fuzzing::check(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size() ==
                       1,
                   "a file was made outside the history");

    // What the scan rewrote reads back the same.
    HistoryFiles again(root);
    const HistoryFiles::Loaded reloaded = again.load(anyDate, neverStop);
    fuzzing::check(reloaded.items == loaded.items, "a second scan reads other items");
    return 0;
}
