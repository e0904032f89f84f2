// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/Tool.h"
#include "editor/ActiveIconButton.h"
#include "ui/Popover.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QHBoxLayout;

namespace quillo {

class EditorPreferences;
class EditorRootViewHost;
class EditorStyleCommands;
class MenuLabelButton;
class SaveMenuButton;
class SlidingPill;
class StrokeMenu;
class StyledButton;

// The strip at the top of the editor: crop, background, redact and ask commands, the tools, the drawing
// colour, the stroke, the current tool's style control, undo, redo, copy and the save button. The commands
// drop their titles when the window is too narrow for them. Every button calls a command of the window, the
// canvas or the style commands; every state is read from the document and the window.
class EditorToolbar : public QWidget
{
    Q_OBJECT
    // How far the ink swatch has gone from the colour it showed to the current one.
    Q_PROPERTY(qreal inkProgress READ inkProgress WRITE setInkProgress)
public:
    static constexpr int height = 48;
    // Room at the leading end for window buttons drawn over the content. Window-manager decorations hold
    // them on Linux, so none is needed here.
    static constexpr int windowButtonsRoom = 0;
    static const QList<QList<Tool>> toolGroups;

    enum class Command { crop, background, redact, ask };

    EditorToolbar(EditorRootViewHost &host, EditorStyleCommands &commands, EditorPreferences &preferences,
                  QWidget *parent = nullptr);

    // A thin vertical separator, height points high with padding points on either side.
    static QWidget *divider(int height, int padding, QWidget *parent);
    // The ink control's help: "Ink", or with colour names on, the palette name of color or "Custom ink".
    static QString inkHelp(quint32 color, bool showColorNames);

    // True while the commands show their symbols alone.
    bool isCompact() const { return m_compact; }
    // The row's width with titled commands and with symbols alone; neither depends on the tool, since the
    // style control's room is that of the widest one.
    int titledWidth() const { return m_compactWidth + m_titlesWidth; }
    int compactWidth() const { return m_compactWidth; }
    ActiveIconButton *commandButton(Command command) const { return m_commands.value(command); }
    ActiveIconButton *toolButton(Tool tool) const { return m_tools.value(tool); }
    // The tool whose button carries the selection pill; none during a crop.
    std::optional<Tool> selectedTool() const;
    MenuLabelButton *inkButton() const { return m_ink; }
    // The colour the ink swatch shows right now.
    QColor shownInk() const;
    StrokeMenu *strokeMenu() const { return m_stroke; }
    // The current tool's style control, or null for a tool without one.
    QWidget *styleControl() const { return m_styleControl; }
    QAbstractButton *undoButton() const { return m_undo; }
    QAbstractButton *redoButton() const { return m_redo; }
    QAbstractButton *copyButton() const { return m_copy; }
    SaveMenuButton *saveMenu() const { return m_save; }
    Popover *inkPopover() const { return m_inkPopover; }
    // The pill behind the selected tool, while it is shown.
    const SlidingPill *pill() const { return m_pill; }
    void toggleInkPopover();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ActiveIconButton *makeCommand(Command command, QHBoxLayout *row);
    void makeTools(QHBoxLayout *row);
    void setCompact(bool compact);
    void updateFit();
    void refreshCommands();
    void refreshTools(bool animate);
    // animate: the tool changed, and with it maybe the colour slot.
    void refreshInk(bool animate);
    qreal inkProgress() const { return m_inkProgress; }
    void setInkProgress(qreal progress);
    void refreshUndo();
    void rebuildStyleControl();
    QWidget *makeStyleControl();
    // The room of the widest style control any tool shows.
    static int styleControlRoom();
    int titlesWidth() const;
    void placePill(bool animate);
    quint32 currentColor() const;

    EditorRootViewHost &m_host;
    EditorStyleCommands &m_styleCommands;
    EditorPreferences &m_preferences;
    bool m_compact = false;
    QHash<Command, ActiveIconButton *> m_commands;
    QHash<Tool, ActiveIconButton *> m_tools;
    SlidingPill *m_pill = nullptr;
    MenuLabelButton *m_ink = nullptr;
    QColor m_inkFrom;
    QColor m_inkTo;
    qreal m_inkProgress = 1;
    StrokeMenu *m_stroke = nullptr;
    QHBoxLayout *m_styleSlot = nullptr;
    // Holds the style control, as wide as the widest one.
    QWidget *m_styleRoom = nullptr;
    int m_compactWidth = 0;
    int m_titlesWidth = 0;
    QPointer<QWidget> m_styleControl;
    // The tool whose control is shown.
    std::optional<Tool> m_styleTool;
    QAbstractButton *m_undo = nullptr;
    QAbstractButton *m_redo = nullptr;
    QAbstractButton *m_copy = nullptr;
    SaveMenuButton *m_save = nullptr;
    QPointer<Popover> m_inkPopover;
};

} // namespace quillo
