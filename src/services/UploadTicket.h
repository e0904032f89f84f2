// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class QNetworkReply;

namespace quillo {

// One upload from the moment it is asked for: its progress, and a Cancel that stops this upload alone. A
// cancel that comes before the request is made (while the file is still read for its digest) stops it from
// being sent at all; the upload then answers cancelled, told apart from a failure. Main thread only.
class UploadTicket : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The request that carries the body; aborted at once if the upload was cancelled already.
    void attach(QNetworkReply *reply);
    void cancel();
    bool isCancelled() const { return m_cancelled; }
    // Every byte of the body has left: the server may have stored the file, whatever it answers now.
    bool bodySent() const { return m_bodySent; }
    qint64 sent() const { return m_sent; }
    qint64 total() const { return m_total; }

signals:
    // Bytes of the body sent so far, of its size.
    void progress(qint64 sent, qint64 total);

private:
    void noteProgress(qint64 sent, qint64 total);

    QPointer<QNetworkReply> m_reply;
    qint64 m_sent = 0;
    qint64 m_total = 0;
    bool m_cancelled = false;
    bool m_bodySent = false;
};

} // namespace quillo
