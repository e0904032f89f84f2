// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/SettingsTab.h"
#include "ui/ToastCenter.h"

#include <QObject>

namespace quillo {

class Scheduler;

// The page the settings window shows and the window's toast centre. Main thread only.
class SettingsRouter : public QObject
{
    Q_OBJECT

public:
    explicit SettingsRouter(Scheduler &scheduler, QObject *parent = nullptr);

    SettingsTab tab() const { return m_tab; }
    void setTab(SettingsTab tab);
    ToastCenter &toast() { return m_toast; }

signals:
    // Only when the page really changes.
    void tabChanged(SettingsTab tab);

private:
    SettingsTab m_tab = SettingsTab::general;
    ToastCenter m_toast;
};

} // namespace quillo
