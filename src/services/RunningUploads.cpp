// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/RunningUploads.h"

#include "services/ReplyReader.h"

#include <QNetworkReply>

#include <utility>

namespace quillo {

void RunningUploads::track(QNetworkReply *reply)
{
    connect(reply, &QNetworkReply::uploadProgress, this, &RunningUploads::progress);
    m_running.removeAll(nullptr);
    m_running.append(reply);
}

void RunningUploads::cancel()
{
    for (const QPointer<QNetworkReply> &reply : std::exchange(m_running, {})) {
        if (reply && reply->isRunning())
            ReplyReader::cancel(reply);
    }
}

} // namespace quillo
