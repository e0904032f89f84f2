// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace quillo {

// The first step: the application's mark and a greeting, in the middle of the step area.
class WelcomeStep : public QWidget
{
    Q_OBJECT

public:
    explicit WelcomeStep(QWidget *parent = nullptr);
};

} // namespace quillo
