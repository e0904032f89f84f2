// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditorKeys.h"

namespace quillo {

std::optional<EditorKeys::Command> EditorKeys::command(int key, Qt::KeyboardModifiers modifiers)
{
    if (!modifiers.testFlag(Qt::ControlModifier))
        return std::nullopt;
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const auto shifted = [shift](Command with, std::optional<Command> without) -> std::optional<Command> {
        return shift ? std::optional(with) : without;
    };
    switch (key) {
    case Qt::Key_Z:
        return shift ? Command::redo : Command::undo;
    case Qt::Key_C:
        return Command::copy;
    case Qt::Key_S:
        return shift ? Command::saveAs : Command::save;
    case Qt::Key_P:
        return Command::pin;
    case Qt::Key_BracketLeft:
        return Command::rotateLeft;
    case Qt::Key_BracketRight:
        return Command::rotateRight;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        return Command::zoomIn;
    case Qt::Key_Minus:
        return Command::zoomOut;
    case Qt::Key_0:
        return Command::actualSize;
    case Qt::Key_9:
        return Command::fitToWindow;
    case Qt::Key_W:
        return Command::close;
    case Qt::Key_D:
        return Command::duplicate;
    case Qt::Key_V:
        return shift ? std::nullopt : std::optional(Command::paste);
    case Qt::Key_U:
        return shifted(Command::upload, std::nullopt);
    case Qt::Key_T:
        return shifted(Command::copyText, std::nullopt);
    case Qt::Key_R:
        return shifted(Command::redactSecrets, std::nullopt);
    case Qt::Key_K:
        return shifted(Command::askClaude, std::nullopt);
    default:
        return std::nullopt;
    }
}

bool EditorKeys::textFieldKeeps(int key)
{
    switch (key) {
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_X:
    case Qt::Key_A:
    case Qt::Key_Z:
        return true;
    default:
        return false;
    }
}

} // namespace quillo
