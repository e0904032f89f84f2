// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The editor under a real X server with a window manager and no compositor, driven by another X client's
// pointer and keys, as a user drives it.
#include "annotation/EditorDocument.h"
#include "editor/CanvasView.h"
#include "editor/EditorRootView.h"
#include "editor/EditorTestSupport.h"
#include "editor/EditorToolbar.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindowController.h"
#include "editor/MenuLabelButton.h"
#include "support/WaitUntil.h"
#include "ui/Popover.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QTest>

namespace quillo::test {
namespace {

void xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(process.waitForFinished(10000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

QStringList at(const QWidget *widget, QPoint local)
{
    const QPoint global = widget->mapToGlobal(local);
    return {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())};
}

void clickOn(const QWidget *widget)
{
    xdotool(at(widget, widget->rect().center()) + QStringList{"click", "1"});
}

class EditorX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor = world.manager->open(*EditorWorld::capture({600, 400}));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor->window()));
        // The opening animation has ended: what the user clicks no longer moves.
        ASSERT_EVENTUALLY_EQ(editor->window().windowOpacity(), 1.0);
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        editor->doc().undoStack()->setClean();
        editor->setCloseConfirmed(true);
        editor->window().close();
    }
    EditorToolbar &toolbar() { return *editor->rootView().toolbar(); }

    EditorWorld world;
    EditorWindowController *editor = nullptr;
};

TEST_F(EditorX11Test, AfterCopyTheKeysDrawAndPaste)
{
    EditorDocument &doc = editor->doc();
    clickOn(toolbar().copyButton());
    ASSERT_EVENTUALLY_TRUE(QGuiApplication::clipboard()->mimeData()->hasImage() ||
                           QGuiApplication::clipboard()->mimeData()->hasUrls());
    xdotool({"key", "o"});
    ASSERT_EVENTUALLY_EQ(doc.tool(), Tool::ellipse);
    const CanvasView &canvas = editor->canvas();
    const QPoint from = canvas.widgetPoint(canvas.viewPoint({100, 100})).toPoint();
    const QPoint to = canvas.widgetPoint(canvas.viewPoint({250, 200})).toPoint();
    xdotool(at(&canvas, from) + QStringList{"mousedown", "1"} + at(&canvas, (from + to) / 2) +
            at(&canvas, to) + QStringList{"mouseup", "1"});
    ASSERT_EVENTUALLY_EQ(doc.state().annotations.size(), 1);
    EXPECT_EQ(doc.state().annotations.first().tool, Tool::ellipse);
    xdotool({"key", "ctrl+v"});
    ASSERT_EVENTUALLY_EQ(doc.state().annotations.size(), 2);
    EXPECT_EQ(doc.state().annotations.last().tool, Tool::image) << "the copied picture is pasted";
}

TEST_F(EditorX11Test, TheInkButtonOpensAndClosesItsPopover)
{
    MenuLabelButton *ink = toolbar().inkButton();
    clickOn(ink);
    ASSERT_EVENTUALLY_TRUE(toolbar().inkPopover() && toolbar().inkPopover()->isVisible());
    QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR));
    toolbar().inkPopover()->grab().save(QStringLiteral(QUILLO_SCREENSHOT_DIR "/editor-x11-ink-popover.png"));
    clickOn(ink);
    ASSERT_EVENTUALLY_TRUE(!toolbar().inkPopover()) << "a second press on the ink button closes it";
    clickOn(ink);
    ASSERT_EVENTUALLY_TRUE(toolbar().inkPopover() && toolbar().inkPopover()->isVisible());
    xdotool({"key", "Escape"});
    ASSERT_EVENTUALLY_TRUE(!toolbar().inkPopover()) << "Escape closes it";
    clickOn(ink);
    ASSERT_EVENTUALLY_TRUE(toolbar().inkPopover() && toolbar().inkPopover()->isVisible())
        << "one press opens it again";
    xdotool({"key", "Escape"});
    ASSERT_EVENTUALLY_TRUE(!toolbar().inkPopover());
}

} // namespace
} // namespace quillo::test
