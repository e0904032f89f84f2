// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/Pipeline.h"
#include "capture/ScreenCatalog.h"
#include "core/CapturePreferences.h"
#include "core/CaptureResult.h"
#include "core/DefaultsStore.h"
#include "core/QuickAccessPreferences.h"
#include "delivery/QuickAccessController.h"
#include "delivery/ThumbnailModel.h"
#include "support/FakeDisplayCatalog.h"
#include "support/FakePipelineNeighbours.h"
#include "support/FakeWindowSystem.h"
#include "support/ManualScheduler.h"
#include "support/ShellDoubles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

namespace quillo::test {

// Spins the event loop until condition() holds (false after timeoutMs).
template <typename Condition> bool eventually(Condition condition, int timeoutMs = 10000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// A capture of width x height pixels at scale, in one colour.
inline std::shared_ptr<CaptureResult> capture(int width = 400, int height = 200, double scale = 1,
                                              CaptureResult::Kind kind = CaptureResult::Kind::area,
                                              CaptureResult::Fields fields = {})
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(40, 120, 200));
    return CaptureResult::create(image, scale, kind, fields);
}

// The settings, a real pipeline writing into a temporary folder, the neighbouring services as doubles and
// a manual clock, around one Quick Access controller.
class QuickAccessFixture : public ::testing::Test
{
protected:
    QuickAccessFixture()
        : store(dir.filePath(QStringLiteral("settings.json"))), capturePreferences(store), preferences(store),
          pipeline(capturePreferences, neighbours.services(), dir.filePath(QStringLiteral("tmp")))
    {
        capturePreferences.setExportLocation(exportFolder());
        capturePreferences.setAfterSave(false);
    }

    QuickAccessController &controller()
    {
        if (!m_controller)
            m_controller = std::make_unique<QuickAccessController>(
                QuickAccessController::Dependencies{.preferences = preferences,
                                                    .capturePreferences = capturePreferences,
                                                    .pipeline = pipeline,
                                                    .editor = editor,
                                                    .uploads = uploads,
                                                    .pins = pins,
                                                    .scheduler = scheduler,
                                                    .windowSystem = *windowSystem,
                                                    .clock = [this] { return scheduler.now(); },
                                                    .capabilities = capabilities,
                                                    .displays = displays,
                                                    .pictureBudget = pictureBudget});
        return *m_controller;
    }

    QString exportFolder() const { return dir.filePath(QStringLiteral("Screenshots")); }
    QStringList exported() const { return QDir(exportFolder()).entryList(QDir::Files); }

    // Runs the countdown's passes for ms of the manual clock.
    void advance(qint64 ms) { scheduler.advance(ms); }

    QTemporaryDir dir;
    DefaultsStore store;
    CapturePreferences capturePreferences;
    QuickAccessPreferences preferences;
    FakePipelineNeighbours neighbours;
    Pipeline pipeline;
    FakeDisplayCatalog displays{ScreenCatalog::displays()};
    QStringList log;
    FakeEditorService editor{&log};
    FakeUploadService uploads{&log};
    FakePinService pins{&log};
    ManualScheduler scheduler;
    FakeWindowSystem fakeWindows;
    WindowSystem *windowSystem = &fakeWindows; // set before the first controller or pin is made
    PlatformCapabilities capabilities{true, true, true,
                                      true, true, PlatformCapabilities::ShortcutBinding::grabbedDirectly};
    qsizetype pictureBudget = KeptPictureBudget::defaultBytes; // set before the controller is made
    std::unique_ptr<QuickAccessController> m_controller;
};

} // namespace quillo::test
