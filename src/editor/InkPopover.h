// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QWidget>

class QAbstractButton;

namespace quillo {

class ColorWell;
class EditorPreferences;
class EditorRootViewHost;
class EditorStyleCommands;

// The colours of the current colour slot (the ink, or the highlighter colour while the highlighter is the
// tool): the palette, the saved inks with a button that saves the current colour, the screen eyedropper
// and a custom colour. Every choice goes through the colour command; the popover keeps no state.
class InkPopover : public QWidget
{
    Q_OBJECT
public:
    static constexpr int width = 240;
    static const QList<quint32> highlighterColors;

    InkPopover(EditorRootViewHost &host, EditorStyleCommands &commands, EditorPreferences &preferences,
               QWidget *parent = nullptr);

    // The colour of the current slot.
    quint32 currentColor() const;
    // The wells of the palette (or highlighter colours) and of the saved inks, in order.
    const QList<ColorWell *> &slotWells() const { return m_slotWells; }
    const QList<ColorWell *> &savedWells() const { return m_savedWells; }
    // Null while the current colour is saved or the saved inks are full.
    QAbstractButton *saveButton() const;
    QAbstractButton *eyedropperButton() const { return m_eyedropper; }

signals:
    // The popover should go away (before the eyedropper starts).
    void closeRequested();

private:
    void rebuild();
    void refreshSelection();
    bool highlighterSlot() const;
    ColorWell *addWell(quint32 hex, qreal size, QList<ColorWell *> &into);
    void pickCustomColor();

    EditorRootViewHost &m_host;
    EditorStyleCommands &m_commands;
    EditorPreferences &m_preferences;
    QWidget *m_body = nullptr;
    QList<ColorWell *> m_slotWells;
    QList<ColorWell *> m_savedWells;
    QAbstractButton *m_save = nullptr;
    QAbstractButton *m_eyedropper = nullptr;
    QWidget *m_custom = nullptr;
    bool m_builtForHighlighter = false;
};

} // namespace quillo
