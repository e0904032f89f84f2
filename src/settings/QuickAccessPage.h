// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/SettingsPageContext.h"

#include <QWidget>

namespace quillo {

// Where the thumbnail cards after a capture sit, how large they are, whether and how they close by
// themselves, and what dragging out and their Save button do.
class QuickAccessPage : public QWidget
{
    Q_OBJECT

public:
    explicit QuickAccessPage(const SettingsPageContext &context, QWidget *parent = nullptr);
};

} // namespace quillo
