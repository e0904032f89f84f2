// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> privateFolder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Test mode keeps QStandardPaths away from the real user's folders.
    QStandardPaths::setTestModeEnabled(true);
    static QCoreApplication application(*argc, *argv);
    // In memory where there is such a folder: several targets write their input to a file each run.
    const QString parent =
        QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    privateFolder = std::make_unique<QTemporaryDir>(parent + QStringLiteral("/quillo-fuzz-XXXXXX"));
    if (!privateFolder->isValid())
        quillo::fuzzing::fail("no private folder");
    std::atexit([] { privateFolder.reset(); });
    return 0;
}

namespace quillo::fuzzing {

QString folder()
{
    return privateFolder->path();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("cannot write the input file", path);
}

void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "fuzz finding: %s %s\n", what, qUtf8Printable(detail));
    std::abort();
}

} // namespace quillo::fuzzing
