// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PermissionStatus.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quillo::test {

// Screen recording as the test sets it; each refresh writes "refresh" and takes grantOnRefresh when set.
class FakePermissionStatus final : public PermissionStatus
{
public:
    explicit FakePermissionStatus(QStringList *log = nullptr) : m_log(log) {}

    void refresh() override
    {
        ++refreshes;
        if (m_log)
            *m_log << QStringLiteral("refresh");
        if (grantOnRefresh)
            granted = *grantOnRefresh;
    }
    bool screenRecordingGranted() const override { return granted; }

    bool granted = true;
    std::optional<bool> grantOnRefresh;
    int refreshes = 0;

private:
    QStringList *m_log;
};

} // namespace quillo::test
