// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ScreenToastView.h"
#include "ui/Theme.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

// Clipping a toast's detail to its two lines, for a long text against a 200-character one in the same
// run: the counter "x_200_chars" stays near 1 when the cost follows the lines shown, not the text.
void BM_ToastDetailClip(benchmark::State &state)
{
    const QFont font = quillo::Theme::systemFont(11);
    const QString word = QStringLiteral("detail ");
    const QString longText = word.repeated(int(state.range(0) / word.size()));
    const QString shortText = word.repeated(200 / int(word.size()));
    qint64 longNs = 0;
    qint64 shortNs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(quillo::ScreenToastView::clippedDetail(longText, font, 320));
        longNs += timer.nsecsElapsed();
        timer.restart();
        benchmark::DoNotOptimize(quillo::ScreenToastView::clippedDetail(shortText, font, 320));
        shortNs += timer.nsecsElapsed();
    }
    state.counters["x_200_chars"] = shortNs > 0 ? double(longNs) / double(shortNs) : 0.0;
}
BENCHMARK(BM_ToastDetailClip)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace
