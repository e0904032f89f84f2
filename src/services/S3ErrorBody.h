// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillo::S3ErrorBody {

// What an S3-compatible storage's XML error answer (<Error><Code>…</Code><Message>…</Message></Error>) says,
// in words a user can act on: a sentence for the codes people meet when setting up storage, the storage's own
// message for the others, with the code after it. None when the body is no such answer.
std::optional<QString> explanation(const QByteArray &body);

} // namespace quillo::S3ErrorBody
