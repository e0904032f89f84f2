// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/UploadTicket.h"

#include "services/ReplyReader.h"

#include <QNetworkReply>

namespace quillo {

void UploadTicket::attach(QNetworkReply *reply)
{
    m_reply = reply;
    connect(reply, &QNetworkReply::uploadProgress, this, &UploadTicket::noteProgress);
    if (m_cancelled)
        ReplyReader::cancel(reply);
}

void UploadTicket::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    if (m_reply && m_reply->isRunning())
        ReplyReader::cancel(m_reply);
}

void UploadTicket::noteProgress(qint64 sent, qint64 total)
{
    m_sent = sent;
    m_total = total;
    if (total > 0 && sent >= total)
        m_bodySent = true;
    emit progress(sent, total);
}

} // namespace quillo
