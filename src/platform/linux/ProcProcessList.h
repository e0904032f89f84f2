// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ProcessList.h"

#include <QString>

namespace quillo {

// The running processes as the kernel lists them under /proc (<pid>/comm: at most 15 characters).
class ProcProcessList final : public ProcessList
{
public:
    explicit ProcProcessList(QString procRoot = QStringLiteral("/proc"));

    QStringList names() const override;

private:
    QString m_root;
};

} // namespace quillo
