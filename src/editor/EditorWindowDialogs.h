// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace quillo {

// The questions an editor window asks. Each is window-modal and returns at once; its answer arrives later on
// the main thread (a test double answers when the test says so, so no test waits in a modal loop). A reply
// may come after the asking window has gone: callers guard their own lifetime.
class EditorWindowDialogs
{
public:
    enum class SaveAnswer { save, discard, cancel };

    virtual ~EditorWindowDialogs() = default;

    // "Do you want to save the changes you made to this screenshot?" with Save, Don't Save and Cancel.
    virtual void askToSave(QWidget *window, std::function<void(SaveAnswer)> reply) = 0;
    // A save panel starting in folder with name filled in; the chosen path, or none when cancelled.
    virtual void askSavePath(QWidget *window, const QString &folder, const QString &name,
                             std::function<void(std::optional<QString>)> reply) = 0;
};

} // namespace quillo
