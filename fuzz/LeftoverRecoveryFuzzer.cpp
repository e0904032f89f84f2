// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Leftover movies as a dead writer or a damaged disk leaves them: the walk over their boxes always ends,
// looking changes nothing, and a cut keeps exactly the start of the file it says it keeps.
#include "FuzzSupport.h"

#include "media/FragmentCutter.h"

#include <QFile>

using namespace quillo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzing::folder() + QStringLiteral("/leftover.mp4");
    const QByteArray input = fuzzing::bytes(data, size);
    fuzzing::writeFile(path, input);
    const Result<FragmentCutter::Cut> looked = FragmentCutter::lastFragment(path);
    fuzzing::check(QFile(path).size() == input.size(), "looking changed the file");
    const Result<FragmentCutter::Cut> cut = FragmentCutter::cutToLastFragment(path);
    fuzzing::check(bool(looked) == bool(cut), "looking and cutting disagree");
    if (!cut) {
        fuzzing::check(!cut.error().userText.isEmpty(), "a leftover refused without a message");
        fuzzing::check(QFile(path).size() == input.size(), "a refused leftover was changed");
        return 0;
    }
    fuzzing::check(looked->size == cut->size && looked->fragments == cut->fragments,
                   "looking and cutting keep different parts");
    fuzzing::check(cut->size >= 0 && cut->size <= input.size(), "kept more than the file",
                   QString::number(cut->size));
    fuzzing::check(cut->fragments >= 0 && qint64(cut->fragments) * 16 <= cut->size,
                   "more fragments than the kept part holds");
    QFile kept(path);
    fuzzing::check(kept.open(QIODevice::ReadOnly) && kept.readAll() == input.left(cut->size),
                   "the cut file is not the start of the leftover");
    const Result<FragmentCutter::Cut> again = FragmentCutter::cutToLastFragment(path);
    fuzzing::check(again && again->size == cut->size && again->fragments == cut->fragments,
                   "a second cut changed what the first kept");
    return 0;
}
