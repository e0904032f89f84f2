// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/SettingsPageContext.h"

#include <QDateTime>
#include <QWidget>

namespace quillo {

class CapturePreferences;
class SettingsRow;

// The file-name pattern with a live preview, the clipboard's content, the look of pins, how long the history
// keeps captures and whether it indexes their text, and two buttons: open the history, reset the warnings.
// A shorter retention deletes captures: it is stored only when the user ends a deliberate change of the
// slider (the wheel moves it only once focused), and the page says what will be deleted.
class AdvancedPage : public QWidget
{
    Q_OBJECT

public:
    explicit AdvancedPage(const SettingsPageContext &context, QWidget *parent = nullptr);

    // The pattern row's help: the tokens, and the name a capture taken at date (no application, not Retina)
    // would get in the chosen format, by the export naming itself.
    static QString previewText(const CapturePreferences &capture, const QDateTime &date);

private:
    QWidget *makePatternField();
    QWidget *makeRetentionSlider();
    void showPreview();

    const SettingsPageContext m_context;
    SettingsRow *m_pattern = nullptr;
};

} // namespace quillo
