// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/CanvasTextEditing.h"

#include "annotation/AnnotationGeometry.h"
#include "annotation/EditorDocument.h"
#include "annotation/ToolDrawing.h"
#include "editor/CanvasView.h"
#include "editor/EditorUI.h"
#include "editor/EmojiPicker.h"
#include "ui/Popover.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

namespace quillo {

namespace {

// The field's backdrop: the label's own plate, a light plate, or a faint veil over plain text.
QColor fieldBackground(const Annotation &a)
{
    if (a.textPreset == TextPreset::filled)
        return ToolDrawing::colorOf(a.color);
    return drawsPlate(a.textPreset) ? QColor(255, 255, 255, 217) : QColor(255, 255, 255, 31);
}

// The keys that open the emoji picker in a text field on this desktop.
bool opensEmojiPicker(const QKeyEvent &event)
{
    return event.modifiers() == Qt::ControlModifier &&
           (event.key() == Qt::Key_Period || event.key() == Qt::Key_Semicolon);
}

} // namespace

CanvasTextEditing::CanvasTextEditing(CanvasView &canvas, const WindowSystem &windows)
    : QObject(&canvas), m_canvas(canvas), m_windows(windows)
{
    EditorDocument &document = canvas.document();
    for (auto signal :
         {&EditorDocument::inkChanged, &EditorDocument::strokeChanged, &EditorDocument::textPresetChanged})
        connect(&document, signal, this, &CanvasTextEditing::followDocumentStyle);
    connect(&canvas, &CanvasView::canvasSizeChanged, this, &CanvasTextEditing::place);
    connect(&canvas.ui(), &EditorUI::zoomChanged, this, [this] {
        applyStyle();
        place();
    });
}

CanvasTextEditing::~CanvasTextEditing() = default;

void CanvasTextEditing::begin(const Annotation &annotation, bool isNew)
{
    commit();
    m_editing = annotation;
    m_editingIsNew = isNew;
    m_canvas.ui().setEditingText(annotation.id);
    m_canvas.document().setSelection(isNew ? std::nullopt : std::optional<QUuid>(annotation.id));

    auto *field = new QLineEdit(&m_canvas);
    field->setObjectName(QStringLiteral("inlineTextField"));
    field->setFrame(false);
    field->setText(annotation.text);
    field->setAccessibleName(tr("Text"));
    field->installEventFilter(this);
    connect(field, &QLineEdit::textChanged, this, &CanvasTextEditing::place);
    m_field = field;
    applyStyle();
    place();
    field->show();
    field->setFocus(Qt::OtherFocusReason);
    m_canvas.update();
}

bool CanvasTextEditing::hasPendingChange() const
{
    if (!m_field || !m_editing)
        return false;
    const QString text = m_field->text().trimmed();
    return m_editingIsNew ? !text.isEmpty() : text != m_editing->text;
}

void CanvasTextEditing::commit()
{
    if (!m_field || !m_editing)
        return;
    const QString text = m_field->text().trimmed();
    const Annotation editing = *m_editing;
    const bool isNew = m_editingIsNew;
    remove();

    EditorDocument &document = m_canvas.document();
    Annotation result = document.annotation(editing.id).value_or(editing);
    if (isNew) {
        result.color = document.ink();
        result.stroke = document.stroke();
        result.textPreset = document.textPreset();
    }
    result.text = text;
    if (text.isEmpty()) {
        if (!isNew)
            document.remove(editing.id);
        return;
    }
    if (isNew) {
        document.add(result);
        document.setSelection(result.id);
    } else {
        document.update(result, QStringLiteral("Edit Text"));
    }
}

void CanvasTextEditing::remove()
{
    if (m_picker)
        m_picker->close();
    if (m_field) {
        QLineEdit *field = m_field;
        m_field.clear();
        field->removeEventFilter(this);
        field->hide();
        field->deleteLater();
    }
    m_editing.reset();
    m_canvas.ui().setEditingText(std::nullopt);
    m_canvas.setFocus(Qt::OtherFocusReason);
    m_canvas.update();
}

void CanvasTextEditing::restyle(const Annotation &edited)
{
    if (!m_editing)
        return;
    m_editing = edited;
    applyStyle();
    place();
}

bool CanvasTextEditing::insert(const QString &text)
{
    if (!m_field)
        return false;
    m_field->insert(text);
    m_field->setFocus(Qt::OtherFocusReason);
    return true;
}

void CanvasTextEditing::openEmojiPicker()
{
    if (!m_field)
        return;
    if (!m_picker) {
        // Made once and shown again: filling the catalogue is the costly part. Not a child of the field,
        // whose style sheet would dress the picker's own fields; it closes when the edit ends.
        auto *picker = new EmojiPicker;
        m_picker = new Popover(picker, m_windows, &m_canvas);
        connect(picker, &EmojiPicker::picked, this, [this](const QString &character) {
            m_picker->close();
            insert(character);
        });
    }
    m_picker->showBelow(m_field);
}

void CanvasTextEditing::showContextMenu(const QPoint &globalPos)
{
    QMenu *menu = m_field->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    QAction *emoji = menu->addAction(tr("Emoji && Symbols…"), this, &CanvasTextEditing::openEmojiPicker);
    emoji->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Period));
    // Shown only: the field's own key filter opens the picker.
    emoji->setShortcutContext(Qt::WidgetShortcut);
    menu->popup(globalPos);
}

void CanvasTextEditing::followDocumentStyle()
{
    if (!m_editing || !m_editingIsNew)
        return;
    Annotation edited = *m_editing;
    const EditorDocument &document = m_canvas.document();
    edited.color = document.ink();
    edited.stroke = document.stroke();
    edited.textPreset = document.textPreset();
    restyle(edited);
}

void CanvasTextEditing::applyStyle()
{
    if (!m_field || !m_editing)
        return;
    QFont font = AnnotationGeometry::textFont(*m_editing);
    // The canvas draws one point per unit times its magnification; the field matches it pixel for pixel.
    font.setPixelSize(std::max(1, qRound(font.pointSizeF() * m_canvas.magnification())));
    m_field->setFont(font);
    const QColor background = fieldBackground(*m_editing);
    m_field->setStyleSheet(
        QStringLiteral("QLineEdit { border: none; border-radius: 5px; padding: 0 4px; "
                       "background: %1; color: %2; }")
            .arg(background.name(QColor::HexArgb), ToolDrawing::textColor(*m_editing).name(QColor::HexArgb)));
}

void CanvasTextEditing::place()
{
    if (!m_field || !m_editing)
        return;
    Annotation measured = *m_editing;
    measured.text = m_field->text().isEmpty() ? QStringLiteral("Text") : m_field->text();
    const QSizeF size = AnnotationGeometry::textSize(measured);
    const QPointF s = m_canvas.viewPoint(m_editing->start);
    const QRectF frame(s.x() + 4, s.y() + 2, size.width() + 24, size.height() + 2);
    const double m = m_canvas.magnification();
    m_field->setGeometry(QRectF(frame.topLeft() * m, frame.size() * m).toAlignedRect());
}

bool CanvasTextEditing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::ContextMenu) {
        showContextMenu(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    if (watched != m_field || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto &keyEvent = *static_cast<QKeyEvent *>(event);
    if (opensEmojiPicker(keyEvent)) {
        openEmojiPicker();
        return true;
    }
    const int key = keyEvent.key();
    if (key == Qt::Key_Escape) {
        remove();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        commit();
        return true;
    }
    // A one-line field: up and down go to its ends; they never reach the canvas, whose arrows nudge.
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        if (key == Qt::Key_Up)
            m_field->home(keyEvent.modifiers().testFlag(Qt::ShiftModifier));
        else
            m_field->end(keyEvent.modifiers().testFlag(Qt::ShiftModifier));
        return true;
    }
    // Tab ends the edit, as leaving a field does; the canvas takes the keys again.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        commit();
        m_canvas.setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

} // namespace quillo
