// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

namespace quillo {

class QuickAccessController;

// "N selected" with Copy all, Save all and Dismiss, shown beside the stack while cards are selected.
class SelectionBar : public QWidget
{
    Q_OBJECT

public:
    SelectionBar(int count, QuickAccessController *controller, QWidget *parent = nullptr);

    int count() const { return m_count; }

private:
    int m_count;
    QPointer<QuickAccessController> m_controller;
};

} // namespace quillo
