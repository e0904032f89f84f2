// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/SettingsPageContext.h"

#include <QWidget>

class QScrollArea;

namespace quillo {

class SettingsPage;
class SettingsRouter;
class SettingsSidebar;
class SettingsText;
class ToastView;

// The settings window's content: the sidebar of pages and the detail column, which shows the router's page
// in a scroll area (centred, at most 680 points wide) under the page's title, with the window's toasts
// over its bottom edge. Another page starts afresh, scrolled to the top.
class SettingsRootView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumPageWidth = 680;
    static constexpr int horizontalPadding = 24;
    static constexpr int verticalPadding = 18;
    static constexpr int toastMargin = 18;

    // context.toast must be the router's.
    SettingsRootView(SettingsRouter &router, const SettingsPageContext &context, QWidget *parent = nullptr);

    SettingsSidebar *sidebar() const { return m_sidebar; }
    SettingsPage *page() const { return m_page; }
    QScrollArea *scrollArea() const { return m_scroll; }
    SettingsText *navigationTitle() const { return m_title; }

private:
    void showPage();

    SettingsRouter &m_router;
    SettingsPageContext m_context;
    SettingsSidebar *m_sidebar;
    SettingsText *m_title;
    QScrollArea *m_scroll;
    SettingsPage *m_page = nullptr;
    ToastView *m_toast;
};

} // namespace quillo
