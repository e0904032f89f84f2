// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CapturePreferences.h"
#include "core/DefaultsStore.h"
#include "core/Preferences.h"
#include "core/RecordingPreferences.h"
#include "recording/RecordingDelivery.h"
#include "recording/RecordingDoubles.h"
#include "support/FakeApplicationShell.h"
#include "support/FakeHistoryService.h"
#include "support/FakeUploadService.h"
#include "support/ShellDoubles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillo::test {

// Settings in a temporary folder, the export folder inside it, and a delivery over doubles of its
// neighbours (history, uploads, Quick Access, the shell).
class RecordingFixture : public ::testing::Test
{
protected:
    RecordingFixture()
    {
        prefs.capture().setExportLocation(exportFolder());
        prefs.capture().setFileNamePattern(QStringLiteral("Clip"));
        history.retention = 86400;
    }

    QString exportFolder() const { return dir.filePath(QStringLiteral("export")); }
    QString mediaFolder() const { return dir.filePath(QStringLiteral("media")); }

    QTemporaryDir dir;
    DefaultsStore store{dir.filePath(QStringLiteral("settings.json"))};
    Preferences prefs{store};
    FakeHistoryService history;
    FakeUploadService uploads;
    FakeQuickAccessService quickAccess;
    FakeApplicationShell shell;
    FakeNotices notices;
    RecordingDelivery delivery{
        {.prefs = prefs.recording(),
         .capturePrefs = prefs.capture(),
         .history = history,
         .uploads = uploads,
         .quickAccess = [this]() -> QuickAccessService & { return quickAccess; },
         .shell = shell,
         .notices = notices,
         .frontApp = [] { return std::optional<QString>(QStringLiteral("Terminal")); }}};
};

} // namespace quillo::test
