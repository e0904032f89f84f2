// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QAbstractButton;
class QAction;
class QMenu;

namespace quillo {

class EditorRootViewHost;

// The split button at the end of the toolbar: "Save", and a chevron that opens every output and transform
// command. The menu shows the window's key equivalents; the window itself handles the keys.
class SaveMenuButton : public QWidget
{
    Q_OBJECT
public:
    explicit SaveMenuButton(EditorRootViewHost &host, QWidget *parent = nullptr);

    QAbstractButton *saveButton() const { return m_save; }
    QAbstractButton *chevron() const { return m_chevron; }
    QMenu *menu() const { return m_menu; }

    // Renders the annotated image and asks about it; nothing when it cannot be rendered or Ask Claude is
    // not available.
    static void askAbout(EditorRootViewHost &host);

private:
    void fillMenu();
    void updateAvailability();

    EditorRootViewHost &m_host;
    QAbstractButton *m_save;
    QAbstractButton *m_chevron;
    QMenu *m_menu;
    QAction *m_pin = nullptr;
    QAction *m_upload = nullptr;
    QAction *m_copyText = nullptr;
    QAction *m_ask = nullptr;
};

} // namespace quillo
