// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/EditorWindowDialogs.h"

namespace quillo {

// The editor's questions as window-modal Qt dialogs opened with open(), so no nested event loop runs.
class EditorWindowSheets final : public EditorWindowDialogs
{
public:
    void askToSave(QWidget *window, std::function<void(SaveAnswer)> reply) override;
    void askSavePath(QWidget *window, const QString &folder, const QString &name,
                     std::function<void(std::optional<QString>)> reply) override;
};

} // namespace quillo
