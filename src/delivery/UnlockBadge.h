// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace quillo {

// "Click-through · Unlock" under a locked pin: the one way back to a pin that lets the pointer through.
class UnlockBadge : public QWidget
{
    Q_OBJECT

public:
    explicit UnlockBadge(QWidget *parent = nullptr);

signals:
    void unlockRequested();
};

} // namespace quillo
