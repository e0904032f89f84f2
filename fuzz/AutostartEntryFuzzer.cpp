// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The autostart entry: whatever the program's path holds, the entry we write keeps its own keys and no
// others; and any file a desktop left in its place is read without harm.
#include "FuzzSupport.h"

#include "platform/linux/AutostartEntry.h"

#include <QByteArrayList>

using namespace quillo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzzing::bytes(data, size);
    const QString program = QString::fromUtf8(input);
    const QList<QByteArray> lines = AutostartEntry::entryText(program).split('\n');
    const QList<QByteArray> plain = AutostartEntry::entryText(QStringLiteral("/q")).split('\n');
    fuzzing::check(lines.size() == plain.size(), "the path added lines to the entry", program);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray key = plain[i].left(plain[i].indexOf('=') + 1);
        fuzzing::check(lines[i].startsWith(key), "the path changed a key of the entry", program);
    }

    AutostartEntry entry(fuzzing::folder(), QStringLiteral("/usr/bin/quillo"));
    fuzzing::writeFile(entry.filePath(), input);
    entry.status();
    return 0;
}
