// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/MovieTrimmer.h"

#include "core/AsyncTask.h"
#include "media/MovieFunctions.h"
#include "media/MovieModule.h"

#include <QFile>
#include <QFileInfo>

namespace quillo {

QString MovieTrimmer::containerOf(const QString &path)
{
    return QFileInfo(path).suffix().compare(u"mov", Qt::CaseInsensitive) == 0 ? QStringLiteral("mov")
                                                                              : QStringLiteral("mp4");
}

Result<void> MovieTrimmer::copyRange(const QString &source, double start, double end, const QString &output)
{
    const MovieFunctions *module = MovieModule::functions();
    Result<void> copied = module ? module->copyRange(source, start, end, output, containerOf(source))
                                 : Result<void>(MovieModule::unavailable());
    if (!copied)
        QFile::remove(output);
    return copied;
}

QFuture<Result<void>> MovieTrimmer::copyRangeAsync(const QString &source, double start, double end,
                                                   const QString &output)
{
    return runOnWorker([=] { return copyRange(source, start, end, output); });
}

} // namespace quillo
