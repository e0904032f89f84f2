// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/SettingsPageContext.h"

#include <QWidget>

namespace quillo {

class HPopup;
class SettingsGroup;

// The application as a whole: launch at login, the status item, capture sounds, where captures go, the
// desktop icons during a capture and what runs after a capture.
class GeneralPage : public QWidget
{
    Q_OBJECT

public:
    explicit GeneralPage(const SettingsPageContext &context, QWidget *parent = nullptr);

    HPopup *shutterPopup() const { return m_shutter; }

private:
    SettingsGroup *makeStartup();
    SettingsGroup *makeSounds();
    SettingsGroup *makeFiles();
    SettingsGroup *makeAfterCapture();

    SettingsPageContext m_context;
    HPopup *m_shutter = nullptr;
};

} // namespace quillo
