// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/ApiReply.h"

#include <QFuture>

class QNetworkReply;
class QObject;

namespace quillo::ReplyReader {

// Collects a reply's answer up to maxBytes (a longer one is aborted and comes back without a body, marked
// too large) and deletes the reply once it finished. Without an HTTP status the answer carries the network
// layer's error text. The result arrives on context's thread.
QFuture<ApiReply> read(QNetworkReply *reply, QObject *context, qint64 maxBytes);
// Aborts a reply being read; its answer comes back cancelled, told apart from a failure.
void cancel(QNetworkReply *reply);

} // namespace quillo::ReplyReader
