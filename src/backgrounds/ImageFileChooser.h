// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace quillo {

// Asks the user for one picture file. The desktop's dialog blocks in its own event loop; tests answer at
// once.
class ImageFileChooser
{
public:
    virtual ~ImageFileChooser() = default;
    // The chosen file's path, or none when the user cancelled. parent: the window the dialog belongs to.
    virtual std::optional<QString> chooseImage(QWidget *parent) = 0;
};

} // namespace quillo
