// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The background panel inside the editor window, used as a user would: switched on, a gradient picked, saved
// with Ctrl+S.
#include "annotation/EditorDocument.h"
#include "backgrounds/BackgroundPanel.h"
#include "backgrounds/BackgroundPanelSource.h"
#include "backgrounds/GradientSwatch.h"
#include "editor/CanvasView.h"
#include "editor/EditorRootView.h"
#include "editor/EditorTestSupport.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindowController.h"
#include "ui/HToggle.h"

#include <QDir>
#include <QTest>

namespace quillo::test {
namespace {

TEST(EditorBackground, APickedGradientIsWhatTheSavedPictureSitsOn)
{
    EditorWorld world;
    EditorWindowController *editor = world.manager->open(*EditorWorld::capture({400, 300}));
    EditorDocument &doc = editor->doc();
    BackgroundPresetData off = doc.state().background;
    off.enabled = false;
    doc.setBackground(off, QStringLiteral("Background"));
    doc.undoStack()->clear();
    doc.setBackgroundPanelOpen(true);
    QCoreApplication::processEvents();
    auto *panel = qobject_cast<BackgroundPanel *>(editor->rootView().backgroundPanel());
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->isVisible()) << "the panel shows beside the canvas";

    QTest::mouseClick(panel->enabledSwitch(), Qt::LeftButton);
    ASSERT_TRUE(doc.state().background.enabled);
    const QList<GradientSwatch *> gradients = panel->source()->gradientSwatches();
    ASSERT_GE(gradients.size(), 3);

    auto savedCorner = [&](GradientSwatch *swatch) {
        QTest::mouseClick(swatch, Qt::LeftButton);
        editor->canvas().setFocus();
        QTest::keyClick(&editor->canvas(), Qt::Key_S, Qt::ControlModifier);
        const QStringList files = QDir(world.exportFolder).entryList(QDir::Files);
        EXPECT_EQ(files.size(), 1);
        const QImage saved(QDir(world.exportFolder).filePath(files.value(0)));
        EXPECT_GT(saved.width(), 400) << "saved on its background";
        return saved.pixelColor(2, 2);
    };
    const QColor first = savedCorner(gradients[0]);
    const QColor third = savedCorner(gradients[2]);
    EXPECT_NE(first, third) << "the gradient picked is the one saved";
    EXPECT_NE(first, QColor(40, 120, 200)) << "the corner is background, not the capture";
    editor->window().close();
}

} // namespace
} // namespace quillo::test
