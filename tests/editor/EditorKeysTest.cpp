// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditorKeys.h"
#include "annotation/EditorDocument.h"
#include "editor/CanvasEditing.h"
#include "editor/CanvasScrollView.h"
#include "editor/CanvasView.h"
#include "editor/EditorRootView.h"
#include "editor/EditorTestSupport.h"
#include "editor/EditorToolbar.h"
#include "editor/EditorUI.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindowController.h"
#include "support/WaitUntil.h"

#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace quillo::test {
namespace {

using Command = EditorKeys::Command;
constexpr auto ctrl = Qt::ControlModifier;
constexpr auto shift = Qt::ShiftModifier;

TEST(EditorKeys, MapsCtrlKeysToCommands)
{
    const struct
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<Command> command;
    } cases[] = {
        {"Ctrl+Z", Qt::Key_Z, ctrl, Command::undo},
        {"Shift+Ctrl+Z", Qt::Key_Z, ctrl | shift, Command::redo},
        {"Ctrl+C", Qt::Key_C, ctrl, Command::copy},
        {"Shift+Ctrl+C still copies", Qt::Key_C, ctrl | shift, Command::copy},
        {"Ctrl+S", Qt::Key_S, ctrl, Command::save},
        {"Shift+Ctrl+S", Qt::Key_S, ctrl | shift, Command::saveAs},
        {"Ctrl+P", Qt::Key_P, ctrl, Command::pin},
        {"Ctrl+[", Qt::Key_BracketLeft, ctrl, Command::rotateLeft},
        {"Ctrl+]", Qt::Key_BracketRight, ctrl, Command::rotateRight},
        {"Ctrl+=", Qt::Key_Equal, ctrl, Command::zoomIn},
        {"Ctrl++", Qt::Key_Plus, ctrl | shift, Command::zoomIn},
        {"Ctrl+-", Qt::Key_Minus, ctrl, Command::zoomOut},
        {"Ctrl+0", Qt::Key_0, ctrl, Command::actualSize},
        {"Ctrl+9", Qt::Key_9, ctrl, Command::fitToWindow},
        {"Ctrl+W", Qt::Key_W, ctrl, Command::close},
        {"Ctrl+D", Qt::Key_D, ctrl, Command::duplicate},
        {"Ctrl+V", Qt::Key_V, ctrl, Command::paste},
        {"Shift+Ctrl+U", Qt::Key_U, ctrl | shift, Command::upload},
        {"Shift+Ctrl+T", Qt::Key_T, ctrl | shift, Command::copyText},
        {"Shift+Ctrl+R", Qt::Key_R, ctrl | shift, Command::redactSecrets},
        {"Shift+Ctrl+K", Qt::Key_K, ctrl | shift, Command::askClaude},
        {"Ctrl+Alt+S: Alt is not looked at", Qt::Key_S, ctrl | Qt::AltModifier, Command::save},
        {"Ctrl+U", Qt::Key_U, ctrl, std::nullopt},
        {"Ctrl+T", Qt::Key_T, ctrl, std::nullopt},
        {"Ctrl+R", Qt::Key_R, ctrl, std::nullopt},
        {"Ctrl+K", Qt::Key_K, ctrl, std::nullopt},
        {"Shift+Ctrl+V", Qt::Key_V, ctrl | shift, std::nullopt},
        {"S without Ctrl", Qt::Key_S, Qt::NoModifier, std::nullopt},
        {"Shift+S", Qt::Key_S, shift, std::nullopt},
        {"Ctrl+Q is not the editor's", Qt::Key_Q, ctrl, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EditorKeys::command(c.key, c.modifiers), c.command);
    }
}

class EditorKeyEquivalentTest : public ::testing::Test
{
protected:
    EditorKeyEquivalentTest()
    {
        editor = world.manager->open(*EditorWorld::capture({800, 600}));
        editor->window().resize(1240, 800);
    }

    bool press(int key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        return editor->handleKeyEquivalent(event);
    }

    EditorWorld world;
    EditorWindowController *editor = nullptr;
};

TEST_F(EditorKeyEquivalentTest, ZoomKeysStepAndFit)
{
    editor->scroll().setMagnification(1);
    EXPECT_TRUE(press(Qt::Key_Equal, ctrl));
    EXPECT_DOUBLE_EQ(editor->ui().zoom(), 1.25) << "the target is stored at once";
    ASSERT_EVENTUALLY_EQ(editor->scroll().magnification(), 1.25);
    EXPECT_TRUE(press(Qt::Key_Minus, ctrl));
    ASSERT_EVENTUALLY_EQ(editor->scroll().magnification(), 1.0);
    editor->scroll().setMagnification(7);
    press(Qt::Key_Equal, ctrl);
    ASSERT_EVENTUALLY_EQ(editor->scroll().magnification(), CanvasScrollView::maxMagnification);
    EXPECT_TRUE(press(Qt::Key_0, ctrl));
    ASSERT_EVENTUALLY_EQ(editor->scroll().magnification(), 1.0);

    const QSizeF visible = editor->scroll().visibleSize();
    const QSizeF canvas = editor->canvas().canvasSize();
    const double fit = 0.92 * std::min(visible.width() / canvas.width(), visible.height() / canvas.height());
    EXPECT_TRUE(press(Qt::Key_9, ctrl));
    EXPECT_NEAR(editor->scroll().magnification(), fit, 1e-9) << "fit is set at once";
    EXPECT_NEAR(editor->ui().zoom(), fit, 1e-9);
}

TEST_F(EditorKeyEquivalentTest, EditKeysActOnTheDocument)
{
    EditorDocument &doc = editor->doc();
    const Annotation rect = Annotation::make(Tool::rect, {10, 10}, {60, 40}, 0xFF0000, StrokeSize::m);
    doc.add(rect);
    doc.setSelection(rect.id);
    EXPECT_TRUE(press(Qt::Key_D, ctrl));
    EXPECT_EQ(doc.state().annotations.size(), 2);
    EXPECT_TRUE(press(Qt::Key_Z, ctrl));
    EXPECT_EQ(doc.state().annotations.size(), 1);
    EXPECT_TRUE(press(Qt::Key_Z, ctrl | shift));
    EXPECT_EQ(doc.state().annotations.size(), 2);
    doc.setSelection(std::nullopt);
    EXPECT_TRUE(press(Qt::Key_D, ctrl)) << "handled without a selection too";
    EXPECT_EQ(doc.state().annotations.size(), 2);
    EXPECT_TRUE(press(Qt::Key_BracketRight, ctrl));
    EXPECT_EQ(doc.state().image.size(), QSize(600, 800));
    EXPECT_FALSE(press(Qt::Key_T, ctrl));
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(press(Qt::Key_V, ctrl)) << "nothing to paste is not consumed";
}

TEST_F(EditorKeyEquivalentTest, PasteIsTheWindowsWhereverTheKeyboardIs)
{
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(picture);
    EXPECT_TRUE(press(Qt::Key_V, ctrl));
    ASSERT_EVENTUALLY_EQ(editor->doc().state().annotations.size(), 1);
    EXPECT_EQ(editor->doc().state().annotations.first().tool, Tool::image);
    EXPECT_FALSE(press(Qt::Key_V, ctrl | shift)) << "Shift+Ctrl+V is not paste";
}

// A user clicks a control of the chrome, then goes on with the keyboard: the keys are the canvas's.
TEST_F(EditorKeyEquivalentTest, PlainKeysStillReachTheCanvasAfterAClickOnTheChrome)
{
    editor->window().show();
    editor->window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor->window()));
    EditorToolbar &toolbar = *editor->rootView().toolbar();
    EditorDocument &doc = editor->doc();
    const auto type = [](int key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key(key), modifiers);
    };

    QTest::mouseClick(toolbar.copyButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY_EQ(QApplication::focusWidget(), &editor->canvas())
        << "a click leaves the keyboard there";
    type(Qt::Key_O);
    EXPECT_EQ(doc.tool(), Tool::ellipse) << "a tool letter after Copy";

    QAbstractButton *crop = toolbar.commandButton(EditorToolbar::Command::crop);
    QTest::mouseClick(crop, Qt::LeftButton);
    ASSERT_TRUE(editor->ui().crop());
    type(Qt::Key_Escape);
    EXPECT_FALSE(editor->ui().crop()) << "Escape after clicking Crop leaves the crop";
    EXPECT_TRUE(editor->window().isVisible());
    QTest::mouseClick(crop, Qt::LeftButton);
    type(Qt::Key_Return);
    EXPECT_FALSE(editor->ui().crop()) << "Return after clicking Crop applies it";

    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(picture);
    QTest::mouseClick(toolbar.copyButton(), Qt::LeftButton);
    QGuiApplication::clipboard()->setImage(picture);
    type(Qt::Key_V, ctrl);
    ASSERT_EVENTUALLY_EQ(doc.state().annotations.size(), 1);
    type(Qt::Key_V, ctrl | shift);
    EXPECT_FALSE(editor->canvasEditing().drop().isReading()) << "Shift+Ctrl+V pastes nothing";
    QTest::mouseClick(toolbar.copyButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY_EQ(QApplication::focusWidget(), &editor->canvas());
    type(Qt::Key_Right, shift);
    const Annotation moved = doc.state().annotations.first();
    type(Qt::Key_Delete);
    EXPECT_TRUE(doc.state().annotations.isEmpty()) << "Delete removes the selection";
    doc.undoStack()->undo();
    EXPECT_EQ(doc.state().annotations.first().start, moved.start);
    EXPECT_EQ(doc.undoStack()->undoText(), QStringLiteral("Nudge")) << "arrows nudge";

    // Tabbing to a control still lets it work by keyboard.
    toolbar.undoButton()->setFocus(Qt::TabFocusReason);
    type(Qt::Key_Space);
    EXPECT_EQ(doc.undoStack()->undoText(), QStringLiteral("Add Image")) << "Space pressed the focused Undo";
    EXPECT_EQ(QApplication::focusWidget(), toolbar.undoButton());
}

TEST_F(EditorKeyEquivalentTest, ATextFieldKeepsItsOwnEditingKeys)
{
    auto *field = new QLineEdit(&editor->window());
    field->show();
    editor->window().activateWindow();
    field->setFocus();
    ASSERT_EVENTUALLY_EQ(QApplication::focusWidget(), field);
    const int count = editor->doc().undoStack()->count();
    for (int key : {Qt::Key_C, Qt::Key_V, Qt::Key_X, Qt::Key_A, Qt::Key_Z}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(press(key, ctrl));
    }
    EXPECT_EQ(editor->doc().undoStack()->count(), count);
    EXPECT_TRUE(press(Qt::Key_0, ctrl)) << "other keys still reach the window";
}

TEST_F(EditorKeyEquivalentTest, KeysReachTheWindowFromTheCanvas)
{
    editor->doc().add(Annotation::make(Tool::rect, {10, 10}, {60, 40}, 0xFF0000, StrokeSize::m));
    editor->canvas().setFocus();
    QTest::keyClick(&editor->canvas(), Qt::Key_Z, ctrl);
    EXPECT_TRUE(editor->doc().state().annotations.isEmpty());
    QTest::keyClick(&editor->canvas(), Qt::Key_Z, ctrl | shift);
    EXPECT_EQ(editor->doc().state().annotations.size(), 1);
    QTest::keyClick(&editor->canvas(), Qt::Key_W, ctrl);
    EXPECT_EQ(world.dialogs.saveQuestions.size(), 1u) << "closing with changes asks first";
}

} // namespace
} // namespace quillo::test
