// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/SettingsTab.h"
#include "settings/SettingsPageContext.h"

#include <QWidget>

namespace quillo {

// The page of one tab, as wide as the detail column allows, its groups stacked from the top.
class SettingsPage : public QWidget
{
    Q_OBJECT

public:
    SettingsPage(SettingsTab tab, const SettingsPageContext &context, QWidget *parent = nullptr);

    SettingsTab tab() const { return m_tab; }

private:
    static QWidget *makeContent(SettingsTab tab, const SettingsPageContext &context);

    SettingsTab m_tab;
};

} // namespace quillo
