// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ProcessList.h"

namespace quillo::test {

// The programs the test says are running.
class FakeProcessList final : public ProcessList
{
public:
    explicit FakeProcessList(QStringList names = {}) : running(std::move(names)) {}

    QStringList names() const override { return running; }

    QStringList running;
};

} // namespace quillo::test
