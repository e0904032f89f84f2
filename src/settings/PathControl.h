// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace quillo {

class SettingBinding;
class SettingsShell;
class StyledButton;

// A folder setting: a button showing the folder (the home folder as "~", cut in the middle when long) that
// opens it in the file manager, and "Choose…", which lets the user pick another folder.
class PathControl : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumFolderWidth = 220;
    static constexpr quint32 folderTint = 0x5AC8FA;

    // The control takes the binding (a QString folder setting).
    PathControl(SettingBinding *url, SettingsShell &shell, QWidget *parent = nullptr);

    StyledButton *folderButton() const { return m_folder; }
    StyledButton *chooseButton() const { return m_choose; }

    // The path as shown: inside home, "~" and the rest; elsewhere the whole path.
    static QString displayPath(const QString &path, const QString &home);

private:
    void showValue();

    SettingBinding *m_url;
    SettingsShell &m_shell;
    StyledButton *m_folder;
    StyledButton *m_choose;
};

} // namespace quillo
