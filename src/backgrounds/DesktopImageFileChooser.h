// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backgrounds/ImageFileChooser.h"

namespace quillo {

// The desktop's open dialog, modal to the window, offering the picture formats we decode.
class DesktopImageFileChooser final : public ImageFileChooser
{
public:
    std::optional<QString> chooseImage(QWidget *parent) override;
};

} // namespace quillo
