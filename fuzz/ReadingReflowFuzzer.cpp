// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Recognised lines in any order and with any boxes (the engine's output): the reading order's sort and the
// line reflow. The sort keeps every line once; the reflow keeps every line's text, in order.
#include "FuzzSupport.h"

#include "text/LineReflow.h"
#include "text/ReadingOrder.h"
#include "text/TextRecognizer.h"

#include <cstring>

using namespace quillo;

namespace {

// Four bytes as a coordinate in about -0.25..1.25 (boxes a little outside the image happen).
double coordinate(const uint8_t *bytes)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value / double(UINT32_MAX) * 1.5 - 0.25;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Each line: four coordinates (16 bytes), a length byte, then that many bytes of text.
    QList<TextRecognizer::Line> lines;
    size_t at = 0;
    while (at + 17 <= size) {
        const QRectF box(coordinate(data + at), coordinate(data + at + 4),
                         std::abs(coordinate(data + at + 8)), std::abs(coordinate(data + at + 12)));
        const size_t length = std::min<size_t>(data[at + 16], size - at - 17);
        // One line of the engine never holds a line feed (the reflow's own separator).
        const QString text = QString::fromUtf8(fuzzing::bytes(data + at + 17, length)).replace(u'\n', u' ');
        lines.append({text, box});
        at += 17 + length;
    }
    QList<TextRecognizer::Line> sorted = lines;
    ReadingOrder::sort(sorted, &TextRecognizer::readingOrder);
    fuzzing::check(sorted.size() == lines.size(), "the sort lost or added lines");
    QStringList before, after;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        before << lines[i].text + QString::number(lines[i].box.y());
        after << sorted[i].text + QString::number(sorted[i].box.y());
    }
    before.sort();
    after.sort();
    fuzzing::check(before == after, "the sort is no permutation");

    const QString text = LineReflow::reflowRecognizedLines(sorted);
    qsizetype from = 0;
    for (const TextRecognizer::Line &line : std::as_const(sorted)) {
        const qsizetype found = text.indexOf(line.text, from);
        fuzzing::check(found >= 0, "a line's text lost in the reflow", line.text);
        from = found + line.text.size();
    }
    return 0;
}
