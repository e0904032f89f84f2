// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"

#include <QByteArray>
#include <QString>

namespace quillo::FileDigest {

// SHA-256 of a file's bytes, read in large blocks through libcrypto (about ten times Qt 6.4's own hash on
// one core). Blocking: call it on a worker. The error carries the system's message for a file that cannot
// be read.
Result<QByteArray> sha256(const QString &path);

} // namespace quillo::FileDigest
