// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/MovieFiling.h"

#include "capture/ExportFileNaming.h"
#include "core/AsyncTask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>

namespace quillo {

namespace {

// Into a temporary file beside the reserved name, in blocks, renamed over it once whole: the name never
// shows a part of the movie (a reader, or a crash halfway, would find a file without its index).
bool copyOver(const QString &from, const QString &to)
{
    QFile source(from);
    QSaveFile target(to);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly))
        return false;
    QByteArray block;
    while (!(block = source.read(1 << 20)).isEmpty()) {
        if (target.write(block) != block.size())
            return false;
    }
    return source.error() == QFileDevice::NoError && target.commit();
}

bool moveOver(const QString &from, const QString &to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    // Another file system: copy, and remove the source only once the copy is whole.
    return errno == EXDEV && copyOver(from, to) && QFile::remove(from);
}

Error failed()
{
    return Error::translated(Error::Kind::failed, "quillo::MovieFiling", "Couldn't place the file.");
}

} // namespace

Result<QString> MovieFiling::place(const QString &file, const QString &folder, const QString &name, Mode mode)
{
    if (!QFileInfo(file).isFile())
        return failed();
    QDir().mkpath(folder);
    const Result<QString> target = uniqueFileURL(folder, name);
    if (!target)
        return target.error();
    if (mode == Mode::copy ? copyOver(file, *target) : moveOver(file, *target))
        return *target;
    QFile::remove(*target);
    return failed();
}

QFuture<Result<QString>> MovieFiling::placeAsync(const QString &file, const QString &folder,
                                                 const QString &name, Mode mode)
{
    return runOnWorker([=] { return place(file, folder, name, mode); });
}

} // namespace quillo
