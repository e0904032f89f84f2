// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ToastCenter.h"

#include "core/AssignIfChanged.h"
#include "ui/Scheduler.h"

namespace quillo {

ToastCenter::ToastCenter(Scheduler &scheduler, QObject *parent) : QObject(parent), m_scheduler(scheduler) {}

void ToastCenter::show(const QString &message)
{
    showFor(message, hideDelayMs);
}

void ToastCenter::showFailure(const QString &message)
{
    showFor(message, failureHideDelayMs);
}

void ToastCenter::showFor(const QString &message, qint64 hideAfterMs)
{
    const qint64 token = ++m_token;
    emit tokenChanged(token);
    setMessage(message);
    m_scheduler.schedule(hideAfterMs, this, [this, token] {
        if (m_token == token)
            setMessage(std::nullopt);
    });
}

void ToastCenter::setMessage(const std::optional<QString> &message)
{
    assignIfChanged(m_message, message, this, &ToastCenter::messageChanged, m_message);
}

} // namespace quillo
