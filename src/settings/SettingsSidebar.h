// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/SettingsTab.h"

#include <QListWidget>

namespace quillo {

// The list of every settings page, each with its coloured tile. A page is always selected: choosing nothing
// (a click on empty space) keeps the current one.
class SettingsSidebar : public QListWidget
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 190;
    static constexpr int idealWidth = 210;
    static constexpr int maximumWidth = 260;
    static constexpr int rowHeight = 30;

    explicit SettingsSidebar(SettingsTab tab, QWidget *parent = nullptr);

    SettingsTab tab() const { return m_tab; }
    // Selects a page without announcing it.
    void setTab(SettingsTab tab);
    QListWidgetItem *itemFor(SettingsTab tab) const;
    // The sidebar tile of a page: its symbol in white on its colour, side points at the device pixel ratio.
    static QPixmap tile(SettingsTab tab, qreal devicePixelRatio);

    QSize sizeHint() const override;

signals:
    // The user chose another page.
    void tabChosen(SettingsTab tab);

private:
    void onCurrentChanged(QListWidgetItem *current);

    SettingsTab m_tab;
    bool m_settingTab = false;
};

} // namespace quillo
