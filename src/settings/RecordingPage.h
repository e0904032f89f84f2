// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/SettingsPageContext.h"

#include <QWidget>

namespace quillo {

// How screen recordings are made, what they show and hear, their effects, the GIF export, and the three
// shortcuts that control a recording.
class RecordingPage : public QWidget
{
    Q_OBJECT

public:
    explicit RecordingPage(const SettingsPageContext &context, QWidget *parent = nullptr);
};

} // namespace quillo
