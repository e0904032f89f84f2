// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QWidget>

namespace quillo {

class CapturePreferences;
class KitButton;

// One click picks what happens after each screenshot: the Quick Access thumbnail, saving and copying
// silently, or the editor. The choice is not stored itself: it is read from, and written to, the
// after-capture settings, so a change made elsewhere moves it at once.
class AfterCaptureStep : public QWidget
{
    Q_OBJECT

public:
    enum Choice { showQuickAccess = 0, saveAndCopy = 1, openEditor = 2 };

    AfterCaptureStep(CapturePreferences &prefs, const QString &exportFolderShown, QWidget *parent = nullptr);

    // The choice the settings stand for.
    static Choice selection(const CapturePreferences &prefs);
    // Writes the settings of a choice: Quick Access, annotate, copy, save, in this order.
    static void apply(Choice choice, CapturePreferences &prefs);

    Choice selection() const { return selection(m_prefs); }
    const QList<KitButton *> &rows() const { return m_rows; }

private:
    void showSelection();

    CapturePreferences &m_prefs;
    QList<KitButton *> m_rows;
};

} // namespace quillo
