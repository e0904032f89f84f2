// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/Tool.h"
#include "video/VideoInkPopover.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QHBoxLayout;

namespace quillo {

class ActiveIconButton;
class EditorPreferences;
class SlidingPill;
class StrokeMenu;
class StyledButton;
class VideoAnnotationDocument;

// The toolbar controls that edit a movie's annotations: the seven tools with the sliding pill, the ink
// button with its popover, the stroke menu, the arrow or text style menu, delete, undo and redo. Each reads
// what it shows from the document (so undo and redo show at once) and changes it only through its operations.
// The buttons take no keyboard focus, so the stage keeps its tool keys.
class VideoAnnotationTools : public QWidget
{
    Q_OBJECT

public:
    static const QList<Tool> &tools();

    // preferences: colour names and favourite inks; null shows neither.
    VideoAnnotationTools(VideoAnnotationDocument &doc, const EditorPreferences *preferences,
                         QWidget *parent = nullptr);

    ActiveIconButton *toolButton(Tool tool) const { return m_tools.value(tool); }
    QAbstractButton *inkButton() const { return m_ink; }
    StrokeMenu *strokeMenu() const { return m_stroke; }
    // The arrow or text style menu shown now, else null.
    QWidget *styleMenu() const { return m_style; }
    StyledButton *deleteButton() const { return m_delete; }
    StyledButton *undoButton() const { return m_undo; }
    StyledButton *redoButton() const { return m_redo; }
    // Null while closed.
    VideoInkPopover *inkPopover() const { return m_popover; }
    SlidingPill *pill() const { return m_pill; }
    static QString inkHelp(quint32 ink, bool showColorNames);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makeTools(QHBoxLayout *row);
    void refreshTools(bool animate);
    void placePill(bool animate);
    void refreshStyle();
    void refreshSelection();
    void refreshHistory();
    void refreshInk();
    void toggleInk();

    VideoAnnotationDocument &m_doc;
    const EditorPreferences *m_preferences;
    QHBoxLayout *m_row = nullptr;
    QMap<Tool, ActiveIconButton *> m_tools;
    SlidingPill *m_pill = nullptr;
    QAbstractButton *m_ink = nullptr;
    StrokeMenu *m_stroke = nullptr;
    QWidget *m_style = nullptr;
    int m_styleIndex = 0;
    enum class StyleKind { none, arrow, text };
    StyleKind m_styleKind = StyleKind::none;
    StyledButton *m_delete = nullptr;
    StyledButton *m_undo = nullptr;
    StyledButton *m_redo = nullptr;
    QPointer<VideoInkPopover> m_popover;
};

} // namespace quillo
