// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The server-sent events of an answer as the network hands them over: the same bytes split anywhere (inside
// a line, between CR and LF, inside a UTF-8 character) give the same text fragments and the same outcome as
// the whole body read at once.
#include "FuzzSupport.h"

#include "services/ClaudeStream.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <vector>

using namespace quillo;

namespace {

struct Reading
{
    QString text;
    ClaudeStream::Outcome outcome;
};

Reading read(const QByteArray &body, const std::vector<qsizetype> &cuts)
{
    Reading reading;
    ClaudeStream stream([&reading](const QString &fragment) { reading.text += fragment; });
    qsizetype from = 0;
    bool failed = false;
    for (const qsizetype cut : cuts) {
        failed = stream.feed(QByteArrayView(body).sliced(from, cut - from)).has_value();
        if (failed)
            break;
        from = cut;
    }
    if (!failed)
        stream.feed(QByteArrayView(body).sliced(from));
    reading.outcome = stream.finish();
    return reading;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const int pieces = input.ConsumeIntegralInRange(0, 16);
    std::vector<uint16_t> offsets;
    for (int i = 0; i < pieces; ++i)
        offsets.push_back(input.ConsumeIntegral<uint16_t>());
    const QByteArray body = QByteArray::fromStdString(input.ConsumeRemainingBytesAsString());
    std::vector<qsizetype> cuts;
    for (const uint16_t offset : offsets)
        cuts.push_back(body.isEmpty() ? 0 : offset % (body.size() + 1));
    std::sort(cuts.begin(), cuts.end());

    const Reading whole = read(body, {});
    const Reading split = read(body, cuts);
    fuzzing::check(whole.text == split.text, "split bytes give other text");
    fuzzing::check(whole.outcome.index() == split.outcome.index(), "split bytes end otherwise");
    if (const auto *blocks = std::get_if<QJsonArray>(&whole.outcome))
        fuzzing::check(*blocks == std::get<QJsonArray>(split.outcome), "split bytes give other blocks");
    else
        fuzzing::check(std::get<ClaudeError>(whole.outcome) == std::get<ClaudeError>(split.outcome),
                       "split bytes fail otherwise");
    return 0;
}
