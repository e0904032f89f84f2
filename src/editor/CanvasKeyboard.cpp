// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/CanvasKeyboard.h"

#include "annotation/EditorDocument.h"
#include "editor/CanvasEditing.h"
#include "editor/CanvasView.h"
#include "editor/EditorUI.h"

#include <QKeyEvent>

namespace quillo {

namespace {

constexpr double nudgeStep = 1;
constexpr double shiftNudgeStep = 10;

} // namespace

CanvasKeyboard::CanvasKeyboard(CanvasEditing &editing) : m_editing(editing) {}

std::optional<Tool> CanvasKeyboard::toolForKey(const QString &text, bool shift)
{
    static const QList<std::pair<QChar, Tool>> table = {
        {u'v', Tool::select},   {u'o', Tool::ellipse}, {u'l', Tool::line},        {u'a', Tool::arrow},
        {u't', Tool::text},     {u'n', Tool::counter}, {u'h', Tool::highlighter}, {u'p', Tool::pencil},
        {u'x', Tool::pixelate}, {u'b', Tool::blur},    {u's', Tool::spotlight},   {u'z', Tool::magnify},
        {u'm', Tool::measure},  {u'e', Tool::sticker},
    };
    const QString key = text.toLower();
    if (key.size() != 1)
        return std::nullopt;
    if (key == QLatin1String("r"))
        return shift ? Tool::filledRect : Tool::rect;
    for (const auto &[letter, tool] : table) {
        if (key.front() == letter)
            return tool;
    }
    return std::nullopt;
}

bool CanvasKeyboard::keyPress(const QKeyEvent &event)
{
    CanvasView &canvas = m_editing.canvas();
    EditorDocument &document = canvas.document();
    const int key = event.key();
    const bool shift = event.modifiers().testFlag(Qt::ShiftModifier);
    if (canvas.ui().crop() && cropKey(key))
        return true;
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        if (const std::optional<QUuid> selection = document.selection())
            document.remove(*selection);
        return true;
    }
    if (key == Qt::Key_Escape) {
        if (document.selection())
            document.setSelection(std::nullopt);
        else
            canvas.window()->close();
        return true;
    }
    if (nudge(key, shift))
        return true;
    if (event.modifiers().testFlag(Qt::ControlModifier)) {
        if (key == Qt::Key_D && document.selection()) {
            document.duplicate(*document.selection());
            return true;
        }
        // Everything else, paste included, is the window's (Shift+Ctrl+V is not paste there).
        return false;
    }
    return letter(event);
}

bool CanvasKeyboard::cropKey(int key)
{
    if (key == Qt::Key_Escape) {
        m_editing.cancelCrop();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        m_editing.applyCrop();
        return true;
    }
    return false;
}

bool CanvasKeyboard::nudge(int key, bool shift)
{
    QPointF direction;
    switch (key) {
    case Qt::Key_Left:
        direction = {-1, 0};
        break;
    case Qt::Key_Right:
        direction = {1, 0};
        break;
    case Qt::Key_Up:
        direction = {0, -1};
        break;
    case Qt::Key_Down:
        direction = {0, 1};
        break;
    default:
        return false;
    }
    EditorDocument &document = m_editing.canvas().document();
    std::optional<Annotation> a = document.annotation(document.selection());
    if (!a)
        return true;
    const std::optional<QPointF> source = a->control;
    const QPointF d = direction * (shift ? shiftNudgeStep : nudgeStep);
    a->offset(d.x(), d.y());
    // A lens moves; its source spot stays.
    if (a->tool == Tool::magnify)
        a->control = source;
    document.update(*a, QStringLiteral("Nudge"));
    return true;
}

bool CanvasKeyboard::letter(const QKeyEvent &event)
{
    const QString text = event.text().toLower();
    if (text == QLatin1String("c")) {
        m_editing.beginCrop();
        return true;
    }
    if (text == QLatin1String("i")) {
        emit m_editing.eyedropperRequested();
        return true;
    }
    const std::optional<Tool> tool = toolForKey(text, event.modifiers().testFlag(Qt::ShiftModifier));
    if (!tool)
        return false;
    EditorDocument &document = m_editing.canvas().document();
    document.setTool(*tool);
    m_editing.saveLastTool();
    return true;
}

} // namespace quillo
