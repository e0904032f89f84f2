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
#include "ui/Theme.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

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

QColorDialog *openColorDialog()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QColorDialog *>(top); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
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

TEST_F(EditorX11Test, AFreshEditorOpensWideEnoughForTheCommandTitles)
{
    ASSERT_GE(editor->window().screen()->availableGeometry().width(), toolbar().titledWidth());
    EXPECT_GE(editor->window().width(), toolbar().titledWidth());
    EXPECT_FALSE(toolbar().isCompact());
}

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

// A click on a neighbouring tool while the ink popover is open closes the popover and picks that tool: the
// whole click reaches the tool's button, which is not left drawn pressed. Run with and without a compositor
// (with one, the popover's shadow room lies over its neighbours).
TEST_F(EditorX11Test, AClickOnANeighbouringToolWithTheInkPopoverOpenPicksThatTool)
{
    MenuLabelButton *ink = toolbar().inkButton();
    const QPoint inkCentre = ink->mapToGlobal(ink->rect().center());
    ActiveIconButton *neighbour = nullptr;
    Tool neighbourTool = Tool::select;
    for (int value = int(Tool::select); value <= int(Tool::image); ++value) {
        ActiveIconButton *button = toolbar().toolButton(Tool(value));
        if (!button || !button->isVisible() || Tool(value) == editor->doc().tool())
            continue;
        const auto distance = [&](const QWidget *w) {
            return (w->mapToGlobal(w->rect().center()) - inkCentre).manhattanLength();
        };
        if (!neighbour || distance(button) < distance(neighbour)) {
            neighbour = button;
            neighbourTool = Tool(value);
        }
    }
    ASSERT_NE(neighbour, nullptr);
    clickOn(ink);
    ASSERT_EVENTUALLY_TRUE(toolbar().inkPopover() && toolbar().inkPopover()->isVisible());
    clickOn(neighbour);
    ASSERT_EVENTUALLY_TRUE(!toolbar().inkPopover()) << "the popover closed";
    ASSERT_EVENTUALLY_EQ(editor->doc().tool(), neighbourTool) << "the tool changed";
    EXPECT_FALSE(neighbour->isDown()) << "the button is not left pressed";
}

// What the X server shows on screen (no compositor: a translucent window would show black where it is clear).
QImage onScreen(const QRect &global)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(0, global.x(), global.y(), global.width(), global.height()).toImage();
}

// Without a compositor each popover is an opaque panel cut to its rounded shape: what lies under its corners
// still shows, its panel is the theme's, and it leaves the control that opened it uncovered. Pictures of
// both schemes go to the screenshot folder.
TEST_F(EditorX11Test, PopoversAreOpaqueAndShapedWithoutACompositor)
{
    ASSERT_FALSE(world.windowSystem.compositorActive());
    QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR));
    editor->doc().setTool(Tool::sticker);
    ASSERT_EVENTUALLY_TRUE(toolbar().styleControl() && toolbar().styleControl()->isVisible() &&
                           !toolbar().styleControl()->graphicsEffect());
    struct Opener
    {
        const char *name;
        std::function<QWidget *()> button;
        std::function<Popover *()> popover;
    };
    const Opener openers[] = {
        {"ink", [&] { return toolbar().inkButton(); }, [&] { return toolbar().inkPopover(); }},
        {"sticker", [&] { return toolbar().styleControl(); },
         [&] { return toolbar().styleControl()->findChild<Popover *>(); }},
    };
    for (const Theme::Scheme scheme : {Theme::Scheme::light, Theme::Scheme::dark}) {
        Theme::setSchemeOverride(scheme);
        const char *schemeName = scheme == Theme::Scheme::dark ? "dark" : "light";
        for (const Opener &opener : openers) {
            SCOPED_TRACE(std::string(opener.name) + " in " + schemeName);
            QWidget *button = opener.button();
            const QRect buttonRect(button->mapToGlobal(QPoint(0, 0)), button->size());
            clickOn(button);
            ASSERT_EVENTUALLY_TRUE(opener.popover() && opener.popover()->isVisible());
            Popover *popover = opener.popover();
            ASSERT_FALSE(popover->isTranslucent());
            const QRect frame = popover->frameGeometry();
            EXPECT_FALSE(frame.intersects(buttonRect)) << "the opener stays uncovered";
            QImage shown;
            // The server has drawn the panel once its top middle and its left edge show the panel colour
            // (under load the window beneath can show through for a moment while it maps).
            const auto panelShows = [&] {
                shown = onScreen(frame);
                return QColor(shown.pixel(frame.width() / 2, 2)) == Theme::panel() &&
                       QColor(shown.pixel(2, frame.height() / 2)) == Theme::panel();
            };
            EXPECT_EVENTUALLY_TRUE(panelShows()) << "an opaque panel";
            shown.save(QStringLiteral(QUILLO_SCREENSHOT_DIR "/editor-x11-%1-popover-%2.png")
                           .arg(QLatin1String(opener.name), QLatin1String(schemeName)));
            const QColor corner = shown.pixelColor(0, 0);
            EXPECT_GT(corner.lightness(), 12) << "the corner outside the rounded panel is not black";
            xdotool({"key", "Escape"});
            ASSERT_EVENTUALLY_TRUE(!opener.popover() || !opener.popover()->isVisible());
        }
    }
    Theme::setSchemeOverride(std::nullopt);
}

// The wheel of the ink popover opens the colour dialog; a colour typed there and confirmed becomes the ink
// the next shape is drawn with. The dialog belongs to the editor window.
TEST_F(EditorX11Test, ACustomColourFromTheDialogIsTheInkOfTheNextShape)
{
    EditorDocument &doc = editor->doc();
    clickOn(toolbar().inkButton());
    ASSERT_EVENTUALLY_TRUE(toolbar().inkPopover() && toolbar().inkPopover()->isVisible());
    QAbstractButton *custom = nullptr;
    for (QAbstractButton *button : toolbar().inkPopover()->findChildren<QAbstractButton *>())
        if (button->accessibleName() == QStringLiteral("Custom color"))
            custom = button;
    ASSERT_NE(custom, nullptr);
    clickOn(custom);
    QColorDialog *dialog = nullptr;
    ASSERT_EVENTUALLY_TRUE((dialog = openColorDialog()) && dialog->isActiveWindow());
    ASSERT_NE(dialog->windowHandle(), nullptr);
    EXPECT_EQ(dialog->windowHandle()->transientParent(), editor->window().windowHandle())
        << "the dialog is transient for the editor";
    EXPECT_TRUE(!toolbar().inkPopover()) << "the popover closed as the dialog opened";

    QLineEdit *hex = nullptr;
    for (QLineEdit *edit : dialog->findChildren<QLineEdit *>())
        if (!qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
            hex = edit;
    ASSERT_NE(hex, nullptr) << "the dialog's HTML field";
    xdotool(at(hex, hex->rect().center()) + QStringList{"click", "--repeat", "3", "1"});
    ASSERT_EVENTUALLY_TRUE(hex->hasFocus());
    xdotool({"key", "ctrl+a"});
    xdotool({"type", "#12ab34"});
    ASSERT_EVENTUALLY_EQ(dialog->currentColor(), QColor(0x12, 0xAB, 0x34));
    QDialogButtonBox *buttons = dialog->findChild<QDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    clickOn(buttons->button(QDialogButtonBox::Ok));
    ASSERT_EVENTUALLY_EQ(doc.ink(), 0x12AB34u);
    ASSERT_EVENTUALLY_TRUE(!openColorDialog());

    clickOn(toolbar().toolButton(Tool::rect));
    ASSERT_EVENTUALLY_EQ(doc.tool(), Tool::rect);
    const CanvasView &canvas = editor->canvas();
    const QPoint from = canvas.widgetPoint(canvas.viewPoint({60, 60})).toPoint();
    const QPoint to = canvas.widgetPoint(canvas.viewPoint({200, 160})).toPoint();
    xdotool(at(&canvas, from) + QStringList{"mousedown", "1"} + at(&canvas, (from + to) / 2) +
            at(&canvas, to) + QStringList{"mouseup", "1"});
    ASSERT_EVENTUALLY_EQ(doc.state().annotations.size(), 1);
    EXPECT_EQ(doc.state().annotations.first().color, 0x12AB34u);
}

} // namespace
} // namespace quillo::test
