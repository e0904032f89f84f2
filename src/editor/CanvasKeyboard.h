// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/Tool.h"

#include <QString>
#include <Qt>

#include <optional>

class QKeyEvent;

namespace quillo {

class CanvasEditing;

// The canvas's plain keys: tools by letter, crop, eyedropper, delete, nudge, Escape and Return. Keys with
// Ctrl went to the window first; only Ctrl+D and Ctrl+V arrive here. Main thread only.
class CanvasKeyboard
{
public:
    explicit CanvasKeyboard(CanvasEditing &editing);

    // The tool a letter picks (lower-cased; Shift+R is the filled rectangle).
    static std::optional<Tool> toolForKey(const QString &text, bool shift);

    // True when the key was the canvas's.
    bool keyPress(const QKeyEvent &event);

private:
    bool cropKey(int key);
    bool nudge(int key, bool shift);
    bool letter(const QKeyEvent &event);

    CanvasEditing &m_editing;
};

} // namespace quillo
