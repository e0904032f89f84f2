// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsPage.h"

#include "settings/AboutPage.h"
#include "settings/AdvancedPage.h"
#include "settings/AnnotatePage.h"
#include "settings/ClaudePage.h"
#include "settings/CloudPage.h"
#include "settings/GeneralPage.h"
#include "settings/QuickAccessPage.h"
#include "settings/RecordingPage.h"
#include "settings/ScreenshotsPage.h"
#include "settings/SettingsTabInfo.h"
#include "settings/ShortcutsPage.h"
#include "settings/UnavailableSettingsPage.h"
#include "settings/WallpaperPage.h"

#include <QVBoxLayout>

namespace quillo {

SettingsPage::SettingsPage(SettingsTab tab, const SettingsPageContext &context, QWidget *parent)
    : QWidget(parent), m_tab(tab)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeContent(tab, context));
    layout->addStretch(1);
}

QWidget *SettingsPage::makeContent(SettingsTab tab, const SettingsPageContext &context)
{
    switch (tab) {
    case SettingsTab::shortcuts:
        return new ShortcutsPage(context);
    case SettingsTab::quickAccess:
        return new QuickAccessPage(context);
    case SettingsTab::screenshots:
        return new ScreenshotsPage(context);
    case SettingsTab::annotate:
        return new AnnotatePage(context);
    case SettingsTab::recording:
        return new RecordingPage(context);
    case SettingsTab::advanced:
        return new AdvancedPage(context);
    case SettingsTab::general:
        return new GeneralPage(context);
    case SettingsTab::wallpaper:
        return new WallpaperPage(context);
    case SettingsTab::about:
        return new AboutPage(context);
    case SettingsTab::cloud:
        return new CloudPage(context);
    case SettingsTab::claude:
        return new ClaudePage(context);
    }
    return new UnavailableSettingsPage(SettingsTabInfo::of(tab).title);
}

} // namespace quillo
