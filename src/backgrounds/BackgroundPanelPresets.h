// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;

namespace quillo {

class BackgroundPreferences;
class BackgroundRecipeEditor;
class FlowChips;
class PanelLabel;
class StyledButton;
class ToastCenter;

// The saved recipes as chips (the one named like the document's recipe selected), saving the current
// recipe under a typed name, and Reset to the default recipe. The saved list lives in the settings, shared
// by every editor; applying and naming are undo steps of the document, the list itself is not.
class BackgroundPanelPresets : public QWidget
{
    Q_OBJECT

public:
    BackgroundPanelPresets(BackgroundRecipeEditor &editor, BackgroundPreferences &prefs, ToastCenter &toasts,
                           QWidget *parent = nullptr);

    FlowChips *chips() const { return m_chips; }
    QLineEdit *nameField() const { return m_name; }
    bool isNaming() const { return m_naming; }

    void applyPreset(const QString &name);
    void savePreset();
    void resetBackground();
    void toggleNaming();
    // The panel is shown anew: no naming row, no half-typed name.
    void startAfresh();

    // Spaces and tabs off both ends; line breaks stay.
    static QString trimmedName(const QString &name);

private:
    void refresh();

    BackgroundRecipeEditor &m_editor;
    BackgroundPreferences &m_prefs;
    ToastCenter &m_toasts;
    PanelLabel *m_title;
    FlowChips *m_chips;
    QWidget *m_namingRow;
    QLineEdit *m_name;
    bool m_naming = false;
};

} // namespace quillo
