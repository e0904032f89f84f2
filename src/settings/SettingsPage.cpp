// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsPage.h"

#include "settings/AboutPage.h"
#include "settings/GeneralPage.h"
#include "settings/SettingsTabInfo.h"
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
    case SettingsTab::general:
        return new GeneralPage(context);
    case SettingsTab::wallpaper:
        return new WallpaperPage(context);
    case SettingsTab::about:
        return new AboutPage(context);
    case SettingsTab::shortcuts:
    case SettingsTab::quickAccess:
    case SettingsTab::screenshots:
    case SettingsTab::annotate:
    case SettingsTab::recording:
    case SettingsTab::cloud:
    case SettingsTab::claude:
    case SettingsTab::advanced:
        break;
    }
    return new UnavailableSettingsPage(SettingsTabInfo::of(tab).title);
}

} // namespace quillo
