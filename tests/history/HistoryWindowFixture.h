// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ControllableTextService.h"
#include "HistoryTestSupport.h"
#include "capture/Pipeline.h"
#include "history/HistoryBrowser.h"
#include "history/HistoryTileView.h"
#include "history/HistoryWindow.h"
#include "history/HistoryWindowController.h"
#include "support/FakePipelineNeighbours.h"
#include "support/ManualScheduler.h"
#include "support/ShellDoubles.h"

#include <QTest>

namespace quillo::test {

// Pins by history item: Unpin must close every one of them.
class CountingPins final : public FakeService<PinService>
{
public:
    void openPin(const QImage &, std::optional<QRectF>, double, std::optional<QUuid> historyID) override
    {
        open << historyID.value_or(QUuid());
    }
    bool hasOpenPins() const override { return !open.isEmpty(); }
    void closePins(const QUuid &historyID) override { open.removeAll(historyID); }

    QList<QUuid> open;
};

inline QImage screenshot(QColor color, QSize size = QSize(320, 200))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// The window over a real store and pipeline, with doubles for the shell, the editor and the pins.
class HistoryWindowFixture : public HistoryFixture
{
protected:
    void SetUp() override
    {
        m_prefs.capture().setClipboardMode(ClipboardMode::imageOnly);
        openStore();
        ASSERT_TRUE(waitUntil([&] { return store->isLoaded(); }));
        makeController();
    }

    void openStore()
    {
        store = std::make_unique<HistoryStore>(HistoryStore::Dependencies{.prefs = m_prefs,
                                                                          .root = root(),
                                                                          .now = [this] { return m_now; },
                                                                          .text = [this] { return &text; }});
    }

    void makeController()
    {
        pipeline = std::make_unique<Pipeline>(m_prefs.capture(), neighbours.services(),
                                              m_dir.filePath(QStringLiteral("tmp")));
        controller = std::make_unique<HistoryWindowController>(
            HistoryWindow::Dependencies{.store = *store,
                                        .prefs = m_prefs,
                                        .scheduler = scheduler,
                                        .shell = shell,
                                        .editor = editor,
                                        .pins = pins,
                                        .pipeline = pipeline.get(),
                                        .sharing = nullptr,
                                        .showRetentionSettings = [this] { ++retentionOpened; },
                                        .exportSettings = nullptr,
                                        .chooseExportFolder =
                                            [this](QWidget *, const QString &start) {
                                                startFolders << start;
                                                return chosenFolder;
                                            },
                                        .exportParallel = exportParallel},
            m_settings);
    }

    void TearDown() override
    {
        controller.reset();
        store->flush();
    }

    HistoryWindow &show()
    {
        controller->show();
        HistoryWindow &window = *controller->window();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return window;
    }

    // Captures a minute apart, the newest last; their ids in the order given.
    QList<QUuid> addShots(int count, const QString &appName = QStringLiteral("Terminal"))
    {
        QList<QUuid> ids;
        for (int i = 0; i < count; ++i) {
            CaptureResult::Fields fields;
            fields.appName = appName;
            fields.createdAt = m_now.addSecs(60 * i);
            auto result = CaptureResult::create(screenshot(QColor::fromHsv(40 * i, 200, 230)), 1,
                                                CaptureResult::Kind::area, fields);
            store->add(result);
            ids << result->id();
        }
        store->flush();
        return ids;
    }

    void click(HistoryWindow &window, const QUuid &id, Qt::KeyboardModifiers modifiers = {})
    {
        HistoryTileView &view = *window.tileView();
        view.reveal(id);
        const QRect tile = view.tileRect(id);
        ASSERT_FALSE(tile.isEmpty());
        QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, tile.center());
    }

    // Moves the pointer over the tile, then clicks one of its hover buttons.
    void clickButton(HistoryWindow &window, const QUuid &id, HistoryTileView::Button button)
    {
        HistoryTileView &view = *window.tileView();
        view.reveal(id);
        QTest::mouseMove(view.viewport(), view.tileRect(id).center());
        ASSERT_TRUE(waitUntil([&] { return view.hoveredItem() == id; }));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.buttonRect(id, button).center());
    }

    static void saveScreenshot(QWidget &window, const QString &name)
    {
        const QString dir = QStringLiteral(QUILLO_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        window.grab().save(dir + QStringLiteral("/history-") + name + QStringLiteral(".png"));
    }

    ManualScheduler scheduler;
    FakeApplicationShell shell;
    FakeEditorService editor;
    CountingPins pins;
    ControllableTextService text;
    FakePipelineNeighbours neighbours;
    std::unique_ptr<HistoryStore> store;
    std::unique_ptr<Pipeline> pipeline;
    std::unique_ptr<HistoryWindowController> controller;
    int retentionOpened = 0;
    // What the export sheet's folder chooser answers, and where it was asked to start.
    std::optional<QString> chosenFolder;
    QStringList startFolders;
    int exportParallel = 0;
};

} // namespace quillo::test
