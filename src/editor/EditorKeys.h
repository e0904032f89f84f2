// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Qt>

#include <optional>

namespace quillo {

// The editor window's Ctrl key equivalents: which command a key with its modifiers asks for. Only Ctrl and
// Shift are looked at; a shifted letter is the same letter.
class EditorKeys
{
public:
    EditorKeys() = delete;

    enum class Command {
        undo,
        redo,
        copy,
        save,
        saveAs,
        pin,
        rotateLeft,
        rotateRight,
        zoomIn,
        zoomOut,
        actualSize,
        fitToWindow,
        close,
        duplicate,
        paste,
        upload,
        copyText,
        redactSecrets,
        askClaude,
    };

    static std::optional<Command> command(int key, Qt::KeyboardModifiers modifiers);
    // Letters a focused text field keeps for its own copy, paste, cut, select all and undo.
    static bool textFieldKeeps(int key);
};

} // namespace quillo
