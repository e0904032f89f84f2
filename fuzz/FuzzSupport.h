// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: the Qt application object the code under test expects (made by
// LLVMFuzzerInitialize, defined once for all targets), a private folder for targets that read files, and the
// check that turns a broken promise into a finding.
namespace quillo::fuzzing {

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A private folder (0700, removed at exit) for the files a target reads.
QString folder();
// Replaces path with exactly these bytes.
void writeFile(const QString &path, const QByteArray &bytes);

// A broken promise: printed, then abort() so that libFuzzer keeps the input.
[[noreturn]] void fail(const char *what, const QString &detail = {});

inline void check(bool condition, const char *what, const QString &detail = {})
{
    if (!condition)
        fail(what, detail);
}

} // namespace quillo::fuzzing
