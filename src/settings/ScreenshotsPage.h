// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/SettingsPageContext.h"

#include <QWidget>

namespace quillo {

// How screenshots are written and taken, text recognition and translation, automatic redaction, and the
// automatic filing of captures into folders.
class ScreenshotsPage : public QWidget
{
    Q_OBJECT

public:
    explicit ScreenshotsPage(const SettingsPageContext &context, QWidget *parent = nullptr);

    // "Automatic" for the empty identifier, else the language's name.
    static QString recognitionLanguageLabel(const QString &identifier);
};

} // namespace quillo
