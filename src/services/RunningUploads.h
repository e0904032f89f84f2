// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QNetworkReply;

namespace quillo {

// The uploads a client has on their way: their progress, and Cancel for all of them (each then answers
// cancelled, told apart from a failure). Main thread only.
class RunningUploads : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void track(QNetworkReply *reply);
    void cancel();

signals:
    // Bytes of the body sent so far, of its size.
    void progress(qint64 sent, qint64 total);

private:
    QList<QPointer<QNetworkReply>> m_running;
};

} // namespace quillo
