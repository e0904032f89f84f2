// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchResults.h"

#include <QApplication>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdio>

int main(int argc, char **argv)
{
    // Painting the corpus needs a platform plugin but no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Widgets: the capture request and the overlay open real windows.
    QApplication app(argc, argv);
    benchmark::AddCustomContext("threads", std::to_string(QThread::idealThreadCount()));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const QString &line : quillo::BenchResults::instance().pngSummary())
        std::printf("%s\n", qPrintable(line));
    return 0;
}
