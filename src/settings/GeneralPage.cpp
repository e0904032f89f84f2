// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/GeneralPage.h"

#include "core/Preferences.h"
#include "settings/AfterCaptureMatrix.h"
#include "settings/EnumOptions.h"
#include "settings/PathControl.h"
#include "settings/SettingBinding.h"
#include "settings/SettingsGroup.h"
#include "settings/SettingsRow.h"
#include "settings/SettingsShell.h"
#include "settings/ToggleRow.h"
#include "ui/HPopup.h"

#include <QVBoxLayout>

namespace quillo {

GeneralPage::GeneralPage(const SettingsPageContext &context, QWidget *parent)
    : QWidget(parent), m_context(context)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeStartup());
    layout->addWidget(makeSounds());
    layout->addWidget(makeFiles());
    layout->addWidget(makeAfterCapture());
}

SettingsGroup *GeneralPage::makeStartup()
{
    GeneralPreferences &general = m_context.prefs.general();
    auto *group = new SettingsGroup(tr("Startup"));
    // The login item follows the setting: its setter registers or removes the autostart entry.
    group->addRow(
        new ToggleRow(tr("Launch Quillo at login"), QString(), new SettingBinding(general, "launchAtLogin")));
    auto *menuIcon =
        new ToggleRow(tr("Show icon in the tray"), tr("When off, relaunch the app to open this window."),
                      new SettingBinding(general, "showMenuIcon"));
    connect(menuIcon, &ToggleRow::toggledByUser, this,
            [this](bool on) { m_context.shell.setStatusItemVisible(on); });
    group->addRow(menuIcon);
    return group;
}

SettingsGroup *GeneralPage::makeSounds()
{
    CapturePreferences &capture = m_context.prefs.capture();
    auto *group = new SettingsGroup(tr("Sounds"));
    auto *play = new ToggleRow(tr("Play sounds"), QString(), new SettingBinding(capture, "playSounds"));
    group->addRow(play);

    auto *shutter = new SettingBinding(capture, "shutterSound", this);
    m_shutter =
        new HPopup(enumOptions<ShutterSound>(), shutter->value(), enumOptionLabel<ShutterSound>(), 120);
    m_shutter->setAccessibleName(tr("Shutter sound"));
    auto *row = new SettingsRow(tr("Shutter sound"), QString(), m_shutter, true, capture.playSounds());
    group->addRow(row);
    connect(shutter, &SettingBinding::valueChanged, m_shutter,
            [this, shutter] { m_shutter->setSelection(shutter->value()); });
    connect(&capture, &CapturePreferences::playSoundsChanged, row,
            [row, &capture] { row->setDependentEnabled(capture.playSounds()); });
    // Every choice previews the sound, the one already chosen too.
    connect(m_shutter, &QComboBox::activated, this, [this, shutter](int index) {
        shutter->setValue(m_shutter->itemData(index));
        m_context.shell.playShutterSound();
    });
    return group;
}

SettingsGroup *GeneralPage::makeFiles()
{
    CapturePreferences &capture = m_context.prefs.capture();
    auto *group = new SettingsGroup(tr("Files"));
    group->addRow(
        new SettingsRow(tr("Export location"), QString(),
                        new PathControl(new SettingBinding(capture, "exportLocation"), m_context.shell)));
    group->addRow(new ToggleRow(tr("Hide desktop icons while capturing"), QString(),
                                new SettingBinding(capture, "hideDesktopIcons")));
    return group;
}

SettingsGroup *GeneralPage::makeAfterCapture()
{
    auto *group = new SettingsGroup(tr("After capture"));
    group->addRow(new AfterCaptureMatrix(m_context.prefs, m_context.shell));
    return group;
}

} // namespace quillo
