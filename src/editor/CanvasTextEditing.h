// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/Annotation.h"
#include "ui/Popover.h"

#include <QLineEdit>
#include <QObject>
#include <QPointer>

#include <optional>

namespace quillo {

class CanvasView;
class WindowSystem;

// Typing a text annotation in place: a borderless one-line field over the canvas, styled like the
// annotation, whose text becomes one undo step when the edit ends. One edit at a time. Main thread only.
class CanvasTextEditing : public QObject
{
    Q_OBJECT

public:
    CanvasTextEditing(CanvasView &canvas, const WindowSystem &windows);
    ~CanvasTextEditing() override;

    bool isEditing() const { return !m_field.isNull(); }
    // The open edit would change the document when committed (typed text on a new annotation, or text that
    // differs from the edited one's).
    bool hasPendingChange() const;
    QLineEdit *field() const { return m_field; }
    const std::optional<Annotation> &editingAnnotation() const { return m_editing; }

    // Commits an open edit first; isNew: the annotation is not in the document yet.
    void begin(const Annotation &annotation, bool isNew);
    // Writes the typed text (an empty one removes the annotation) and closes the field; nothing when no
    // edit is open. Every path that could leave the edit stale calls this first.
    void commit();
    // Closes the field and writes nothing.
    void remove();
    // A style command changed the edited annotation's look while typing.
    void restyle(const Annotation &edited);
    // Types text at the cursor (over a selection) and gives the field the keyboard; false with no edit open.
    bool insert(const QString &text);
    // The emoji and symbol picker below the field (Ctrl+. or the field's context menu); a pick is typed at
    // the cursor and closes it.
    void openEmojiPicker();
    Popover *emojiPicker() const { return m_picker; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyStyle();
    void place();
    void followDocumentStyle();
    void showContextMenu(const QPoint &globalPos);

    CanvasView &m_canvas;
    const WindowSystem &m_windows;
    QPointer<QLineEdit> m_field;
    QPointer<Popover> m_picker;
    std::optional<Annotation> m_editing;
    bool m_editingIsNew = false;
};

} // namespace quillo
