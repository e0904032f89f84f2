// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/CanvasEditing.h"
#include "annotation/EditorDocument.h"
#include "editor/CanvasImageDrop.h"
#include "editor/CanvasKeyboard.h"
#include "editor/CanvasView.h"
#include "editor/EditorTestSupport.h"
#include "editor/EditorUI.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindowController.h"
#include "editor/EmojiPicker.h"
#include "support/PngFixtures.h"
#include "support/WaitUntil.h"
#include "ui/Popover.h"
#include "ui/ToastCenter.h"

#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <algorithm>

namespace quillo::test {
namespace {

class CanvasEditingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world.prefs.overlay().setTouchControls(TouchControls::off);
        editor = world.manager->open(*EditorWorld::capture({400, 300}));
        // Annotations land where the test points, without a background around the image.
        BackgroundPresetData off = doc().state().background;
        off.enabled = false;
        doc().setBackground(off, QStringLiteral("Background"));
        doc().undoStack()->clear();
        QCoreApplication::processEvents();
        canvas().layoutDidChange();
    }
    void TearDown() override
    {
        editor->doc().undoStack()->setClean();
        editor->window().hide();
    }

    EditorDocument &doc() { return editor->doc(); }
    CanvasView &canvas() { return editor->canvas(); }
    CanvasEditing &editing() { return editor->canvasEditing(); }

    QPointF at(QPointF image) { return canvas().widgetPoint(canvas().viewPoint(image)); }
    void mouse(QEvent::Type type, QPointF image, Qt::KeyboardModifiers modifiers = {},
               Qt::MouseButton button = Qt::LeftButton)
    {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        const QPointF local = at(image);
        QMouseEvent event(type, local, canvas().mapToGlobal(local),
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, modifiers);
        QApplication::sendEvent(&canvas(), &event);
    }
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = {})
    {
        mouse(QEvent::MouseButtonPress, from, modifiers);
        for (int step = 1; step <= 4; ++step)
            mouse(QEvent::MouseMove, from + (to - from) * step / 4.0, modifiers);
        mouse(QEvent::MouseButtonRelease, to, modifiers);
    }
    void click(QPointF image, Qt::KeyboardModifiers modifiers = {})
    {
        mouse(QEvent::MouseButtonPress, image, modifiers);
        mouse(QEvent::MouseButtonRelease, image, modifiers);
    }
    void key(int key, Qt::KeyboardModifiers modifiers = {}, const QString &text = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : &canvas(),
                                &event);
    }
    QLineEdit *field() { return editing().text().field(); }
    QStringList undoNames()
    {
        QStringList names;
        for (int i = 0; i < doc().undoStack()->count(); ++i)
            names << doc().undoStack()->text(i);
        return names;
    }
    const Annotation &last() { return doc().state().annotations.last(); }

    EditorWorld world;
    EditorWindowController *editor = nullptr;
};

void expectPoint(QPointF actual, QPointF expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 0.01);
    EXPECT_NEAR(actual.y(), expected.y(), 0.01);
}

TEST_F(CanvasEditingTest, DrawingToolsMakeOneStepPerGesture)
{
    struct Case
    {
        const char *name;
        Tool tool;
        QPointF from;
        QPointF to;
        Qt::KeyboardModifiers modifiers;
        bool added;
        QPointF start;
        QPointF end;
    };
    const double r = std::hypot(100.0, 10.0);
    const Case cases[] = {
        {"rectangle", Tool::rect, {20, 20}, {120, 80}, {}, true, {20, 20}, {120, 80}},
        {"Shift squares", Tool::rect, {20, 20}, {120, 80}, Qt::ShiftModifier, true, {20, 20}, {120, 120}},
        {"Alt draws an ellipse from its centre",
         Tool::ellipse,
         {100, 100},
         {150, 130},
         Qt::AltModifier,
         true,
         {50, 70},
         {150, 130}},
        {"Shift snaps an arrow to 45 degrees",
         Tool::arrow,
         {20, 20},
         {120, 30},
         Qt::ShiftModifier,
         true,
         {20, 20},
         {20 + r, 20}},
        {"Shift locks a measure to the nearer axis",
         Tool::measure,
         {20, 20},
         {120, 40},
         Qt::ShiftModifier,
         true,
         {20, 20},
         {120, 20}},
        {"a click with a drawing tool adds nothing", Tool::rect, {50, 50}, {50, 50}, {}, false, {}, {}},
        {"a sticker click makes 64 x 64",
         Tool::sticker,
         {100, 100},
         {100, 100},
         {},
         true,
         {68, 68},
         {132, 132}},
        {"a lens click makes the default size",
         Tool::magnify,
         {200, 150},
         {200, 150},
         {},
         true,
         {140, 90},
         {260, 210}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        doc().setTool(c.tool);
        doc().setSelection(std::nullopt);
        const int steps = doc().undoStack()->count();
        const qsizetype count = doc().state().annotations.size();
        drag(c.from, c.to, c.modifiers);
        EXPECT_FALSE(canvas().draft()) << "the draft ends with the gesture";
        if (!c.added) {
            EXPECT_EQ(doc().state().annotations.size(), count);
            EXPECT_EQ(doc().undoStack()->count(), steps);
            continue;
        }
        ASSERT_EQ(doc().state().annotations.size(), count + 1);
        EXPECT_EQ(doc().undoStack()->count(), steps + 1);
        EXPECT_EQ(doc().undoStack()->text(steps), QStringLiteral("Add ") + displayName(c.tool));
        EXPECT_EQ(doc().selection(), last().id);
        expectPoint(last().start, c.start);
        expectPoint(last().end, c.end);
        EXPECT_NE(last().seed, 0u);
    }
}

TEST_F(CanvasEditingTest, CounterPencilAndCalloutLens)
{
    doc().setTool(Tool::counter);
    click({40, 40});
    ASSERT_EQ(doc().state().annotations.size(), 1);
    EXPECT_EQ(last().tool, Tool::counter);

    doc().setTool(Tool::pencil);
    drag({10, 200}, {90, 260});
    EXPECT_EQ(last().tool, Tool::pencil);
    EXPECT_EQ(last().points.size(), 5);
    click({300, 20});
    EXPECT_EQ(doc().state().annotations.size(), 2) << "a one-point stroke is dropped";

    doc().setTool(Tool::magnify);
    doc().setLensCallout(true);
    drag({50, 50}, {250, 150});
    EXPECT_EQ(last().tool, Tool::magnify);
    expectPoint(last().start, {190, 90});
    expectPoint(last().end, {310, 210});
    ASSERT_TRUE(last().control);
    expectPoint(*last().control, {50, 50});
    EXPECT_EQ(undoNames(),
              (QStringList{"Add " + displayName(Tool::counter), "Add " + displayName(Tool::pencil),
                           "Add " + displayName(Tool::magnify)}));
}

TEST_F(CanvasEditingTest, MovingAndResizingAreOneStepEach)
{
    const Annotation rect = Annotation::make(Tool::rect, {50, 50}, {150, 100}, 0xFF0000, StrokeSize::m);
    doc().add(rect);
    doc().setTool(Tool::select);
    doc().setSelection(std::nullopt);
    const int base = doc().undoStack()->count();

    click({50, 62});
    EXPECT_EQ(doc().selection(), rect.id) << "a click on the outline selects";
    EXPECT_EQ(doc().undoStack()->count(), base) << "selecting alone leaves no step";

    drag({50, 62}, {80, 82});
    expectPoint(last().start, {80, 70});
    expectPoint(last().end, {180, 120});
    drag({180, 120}, {200, 160});
    expectPoint(last().end, {200, 160});
    EXPECT_EQ(doc().undoStack()->count(), base + 2);
    EXPECT_EQ(doc().undoStack()->text(base), QStringLiteral("Move"));
    EXPECT_EQ(doc().undoStack()->text(base + 1), QStringLiteral("Resize"));

    doc().undoStack()->undo();
    doc().undoStack()->undo();
    EXPECT_EQ(last(), rect) << "two undos bring the original back";

    click({300, 250});
    EXPECT_FALSE(doc().selection()) << "a click on empty canvas deselects";
}

TEST_F(CanvasEditingTest, LensSourceAndArrowBend)
{
    Annotation lens = Annotation::make(Tool::magnify, {100, 100}, {200, 200}, 0, StrokeSize::m);
    lens.control = QPointF(40, 40);
    doc().add(lens);
    doc().setTool(Tool::select);
    doc().setSelection(lens.id);

    drag({40, 40}, {151, 149});
    EXPECT_FALSE(last().control) << "a source dropped at the centre goes back to it";
    EXPECT_EQ(doc().undoStack()->text(doc().undoStack()->count() - 1), QStringLiteral("Move Source"));

    Annotation arrow = Annotation::make(Tool::arrow, {20, 250}, {220, 250}, 0, StrokeSize::m);
    arrow.arrowStyle = ArrowStyle::curved;
    arrow.control = QPointF(120, 250);
    doc().add(arrow);
    doc().setSelection(arrow.id);
    drag({120, 250}, {120, 230});
    ASSERT_TRUE(last().control);
    expectPoint(*last().control, {120, 210});
    EXPECT_EQ(doc().undoStack()->text(doc().undoStack()->count() - 1), QStringLiteral("Bend Arrow"));
}

TEST_F(CanvasEditingTest, InlineTextIsTypedCommittedAndCancelled)
{
    doc().setTool(Tool::text);
    click({60, 60});
    ASSERT_TRUE(field());
    EXPECT_TRUE(field()->isVisible());
    EXPECT_GT(field()->width(), 24) << "an empty field is as large as the word Text";
    QTest::keyClicks(field(), QStringLiteral("Hello"));
    doc().setInk(0x00FF00);
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_FALSE(field());
    ASSERT_EQ(doc().state().annotations.size(), 1);
    EXPECT_EQ(last().text, QStringLiteral("Hello"));
    EXPECT_EQ(last().color, 0x00FF00u) << "the ink chosen while typing applies";
    EXPECT_EQ(undoNames(), QStringList{"Add Text"});

    // For review: an edit open next to the committed text, at zoom 1.
    doc().setTextPreset(TextPreset::filled);
    click({60, 120});
    QTest::keyClicks(field(), QStringLiteral("Typing here"));
    QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR));
    const QImage shot = editor->window().grab().toImage();
    shot.save(QStringLiteral(QUILLO_SCREENSHOT_DIR "/editor-inline-text.png"));
    // A label with a shadow is drawn through a cached layer; inside the window it must sit on its own spot.
    const QPoint onPlate = canvas().mapTo(&editor->window(), at(QPointF(62, 64)).toPoint());
    EXPECT_NE(shot.pixelColor(onPlate), QColor(40, 120, 200))
        << "the committed label's plate is where it was typed";
    QTest::keyClick(field(), Qt::Key_Escape);
    doc().setTextPreset(TextPreset::bold);

    // Escape on a new text adds nothing; a click elsewhere commits before it does anything else.
    click({60, 200});
    QTest::keyClicks(field(), QStringLiteral("gone"));
    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_EQ(doc().state().annotations.size(), 1);
    click({60, 200});
    QTest::keyClicks(field(), QStringLiteral("second"));
    click({250, 250});
    EXPECT_EQ(doc().state().annotations.size(), 2) << "the click committed the first edit";
    ASSERT_TRUE(field()) << "and started a new one";
    QTest::keyClick(field(), Qt::Key_Escape);

    // A double click edits with any tool; spaces only delete the annotation as one step.
    doc().setTool(Tool::rect);
    const Annotation hello = doc().state().annotations.first();
    const QPointF inside = hello.start + QPointF(6, 6);
    mouse(QEvent::MouseButtonPress, inside);
    mouse(QEvent::MouseButtonRelease, inside);
    mouse(QEvent::MouseButtonDblClick, inside);
    mouse(QEvent::MouseButtonRelease, inside);
    ASSERT_TRUE(field());
    EXPECT_EQ(field()->text(), QStringLiteral("Hello"));
    EXPECT_EQ(canvas().ui().editingText(), hello.id) << "the canvas hides the annotation being edited";
    field()->setText(QStringLiteral("   "));
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(doc().state().annotations.size(), 1);
    EXPECT_EQ(undoNames().last(), QStringLiteral("Delete"));
}

// Keys the one-line field has no use for must not reach the canvas, whose arrows nudge the very text being
// typed; an open edit with new text counts as a change when the editor is closed or the app quits.
TEST_F(CanvasEditingTest, KeysWhileTypingStayWithTheText)
{
    ASSERT_TRUE(editor->save());
    doc().setTool(Tool::text);
    click({60, 60});
    ASSERT_TRUE(field());
    EXPECT_FALSE(editor->isDirty()) << "an empty new text changes nothing";
    QTest::keyClicks(field(), QStringLiteral("Hello"));
    EXPECT_TRUE(editor->isDirty()) << "typed text counts before it is committed";
    EXPECT_TRUE(world.manager->hasUnsavedChanges());
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_EQ(undoNames(), QStringList{"Add Text"});
    const Annotation hello = last();

    doc().setTool(Tool::select);
    const QPointF inside = hello.start + QPointF(6, 6);
    mouse(QEvent::MouseButtonPress, inside);
    mouse(QEvent::MouseButtonRelease, inside);
    mouse(QEvent::MouseButtonDblClick, inside);
    mouse(QEvent::MouseButtonRelease, inside);
    ASSERT_TRUE(field());
    QTest::keyClick(field(), Qt::Key_End);
    QTest::keyClicks(field(), QStringLiteral(" world"));

    for (int k : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right}) {
        SCOPED_TRACE(k);
        QTest::keyClick(field(), Qt::Key(k));
        QTest::keyClick(field(), Qt::Key(k), Qt::ShiftModifier);
    }
    ASSERT_TRUE(field());
    EXPECT_EQ(undoNames(), QStringList{"Add Text"}) << "no nudge of the text being typed";
    EXPECT_EQ(doc().annotation(hello.id)->start, hello.start);
    QTest::keyClick(field(), Qt::Key_Up);
    EXPECT_EQ(field()->cursorPosition(), 0) << "up goes to the start of the line";
    QTest::keyClick(field(), Qt::Key_Down);
    EXPECT_EQ(field()->cursorPosition(), field()->text().size()) << "down to its end";

    QTest::keyClick(field(), Qt::Key_Tab);
    EXPECT_FALSE(field()) << "Tab ends the edit";
    EXPECT_EQ(doc().annotation(hello.id)->text, QStringLiteral("Hello world"));
    EXPECT_EQ(doc().state().annotations.size(), 1);
    EXPECT_EQ(undoNames().size(), 2);
}

TEST_F(CanvasEditingTest, EmojiPicksAreTypedAtTheCursorOfTheText)
{
    editor->window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor->window()));
    const QString sticker = doc().sticker();
    doc().setTool(Tool::text);
    click({60, 60});
    ASSERT_TRUE(field());
    QTest::keyClicks(field(), QStringLiteral("ab"));
    field()->setCursorPosition(1);

    QTest::keyClick(field(), Qt::Key_Period, Qt::ControlModifier);
    QPointer<Popover> popover = editing().text().emojiPicker();
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isVisible());
    auto *picker = qobject_cast<EmojiPicker *>(popover->content());
    ASSERT_TRUE(picker);
    picker->setQuery(QStringLiteral("rocket"));
    ASSERT_FALSE(picker->shown().isEmpty());
    const QString rocket = picker->shown().first();
    // For review: the picker under the field it types into.
    QImage shot = editor->window().grab().toImage();
    QPainter(&shot).drawPixmap(popover->pos() - editor->window().mapToGlobal(QPoint()), popover->grab());
    QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR));
    shot.save(QStringLiteral(QUILLO_SCREENSHOT_DIR "/editor-inline-text-emoji-picker.png"));
    QTest::keyClick(picker->searchField(), Qt::Key_Return);

    ASSERT_TRUE(field()) << "the edit stays open";
    EXPECT_EQ(field()->text(), QStringLiteral("a") + rocket + QStringLiteral("b"));
    EXPECT_EQ(field()->cursorPosition(), 1 + rocket.size());
    EXPECT_TRUE(QTest::qWaitFor([&popover] { return popover.isNull() || !popover->isVisible(); }));
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == field(); }))
        << "typing goes on in the field";
    EXPECT_EQ(doc().sticker(), sticker) << "a pick into text is no sticker";
    EXPECT_EQ(doc().tool(), Tool::text);

    // The field's context menu offers the picker as well.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), field()->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(field(), &menuEvent);
    QMenu *menu = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *shown = qobject_cast<QMenu *>(widget); shown && shown->isVisible())
            menu = shown;
    }
    ASSERT_TRUE(menu);
    const QList<QAction *> items = menu->actions();
    const auto item = std::find_if(items.begin(), items.end(), [](const QAction *action) {
        // "&&" is how a menu shows one ampersand.
        return action->text() == QStringLiteral("Emoji && Symbols…");
    });
    ASSERT_NE(item, items.end());
    menu->hide();
    (*item)->trigger();
    menu->deleteLater();
    ASSERT_TRUE(editing().text().emojiPicker());
    EXPECT_EQ(editing().text().emojiPicker(), popover.data()) << "the one picker, shown again";
    EXPECT_EQ(canvas().findChildren<Popover *>().size(), 1);
    editing().text().emojiPicker()->close();

    QTest::keyClicks(field(), QStringLiteral("c"));
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_EQ(doc().state().annotations.size(), 1);
    EXPECT_EQ(last().text, QStringLiteral("a") + rocket + QStringLiteral("cb"));
    EXPECT_EQ(undoNames(), QStringList{"Add Text"});
}

TEST_F(CanvasEditingTest, KeysPickToolsNudgeDeleteAndEscape)
{
    struct KeyCase
    {
        const char *text;
        bool shift;
        std::optional<Tool> tool;
    };
    const KeyCase keys[] = {{"r", false, Tool::rect},    {"R", true, Tool::filledRect},
                            {"e", false, Tool::sticker}, {"E", true, Tool::sticker},
                            {"z", false, Tool::magnify}, {"q", false, std::nullopt},
                            {"", false, std::nullopt}};
    for (const KeyCase &k : keys) {
        SCOPED_TRACE(k.text);
        EXPECT_EQ(CanvasKeyboard::toolForKey(QString::fromLatin1(k.text), k.shift), k.tool);
    }
    canvas().setFocus();
    key(Qt::Key_O, {}, QStringLiteral("o"));
    EXPECT_EQ(doc().tool(), Tool::ellipse);
    EXPECT_EQ(world.prefs.editor().lastTool(), QStringLiteral("ellipse"));

    Annotation lens = Annotation::make(Tool::magnify, {100, 100}, {160, 160}, 0, StrokeSize::m);
    lens.control = QPointF(20, 20);
    doc().add(lens);
    doc().setSelection(lens.id);
    key(Qt::Key_Left, Qt::ShiftModifier);
    key(Qt::Key_Down);
    expectPoint(last().start, {90, 101});
    expectPoint(*last().control, {20, 20}); // the source stays
    EXPECT_EQ(undoNames().mid(1), (QStringList{"Nudge", "Nudge"}));

    key(Qt::Key_Escape);
    EXPECT_FALSE(doc().selection());
    EXPECT_TRUE(editor->window().isVisible()) << "the first Escape only deselects";
    doc().setSelection(lens.id);
    key(Qt::Key_Backspace);
    EXPECT_TRUE(doc().state().annotations.isEmpty());
    EXPECT_EQ(undoNames().last(), QStringLiteral("Delete"));
}

TEST_F(CanvasEditingTest, CropThroughTheCanvas)
{
    canvas().setFocus();
    key(Qt::Key_C, {}, QStringLiteral("c"));
    ASSERT_TRUE(canvas().ui().crop());
    EXPECT_EQ(*canvas().ui().crop(), QRectF(0, 0, 400, 300));
    key(Qt::Key_Return);
    EXPECT_FALSE(canvas().ui().crop());
    EXPECT_EQ(doc().undoStack()->count(), 0) << "an untouched crop leaves no step";

    doc().add(Annotation::make(Tool::rect, {150, 150}, {200, 200}, 0, StrokeSize::m));
    key(Qt::Key_C, {}, QStringLiteral("c"));
    drag({1, 1}, {100, 50});
    EXPECT_EQ(*canvas().ui().crop(), QRectF(100, 50, 300, 250)) << "the top-left corner follows the pointer";
    editing().setCropAspect(QStringLiteral("1:1"));
    EXPECT_EQ(*canvas().ui().crop(), QRectF(125, 50, 250, 250));
    key(Qt::Key_Enter);
    EXPECT_EQ(doc().state().image.size(), QSize(250, 250));
    expectPoint(last().start, {25, 100});
    EXPECT_EQ(undoNames().last(), QStringLiteral("Crop"));

    key(Qt::Key_C, {}, QStringLiteral("c"));
    key(Qt::Key_Escape);
    EXPECT_FALSE(canvas().ui().crop());
    EXPECT_TRUE(editor->window().isVisible()) << "Escape in crop mode only leaves it";
}

TEST_F(CanvasEditingTest, DropsAndPastesPlacePictures)
{
    QTemporaryDir files;
    QStringList paths;
    for (const QSize size : {QSize(40, 30), QSize(2000, 100), QSize(10, 10)}) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::red);
        // 72 dpi: one pixel a point (Qt would otherwise write the screen's density).
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        paths << files.filePath(QStringLiteral("%1.png").arg(size.width()));
        ASSERT_TRUE(image.save(paths.last()));
    }
    QMimeData drop;
    drop.setUrls(
        {QUrl::fromLocalFile(paths[0]), QUrl::fromLocalFile(paths[1]), QUrl::fromLocalFile(paths[2])});
    doc().setTool(Tool::arrow);
    ASSERT_TRUE(editing().drop().paste(drop, {200, 150}));
    ASSERT_EVENTUALLY_EQ(doc().state().annotations.size(), 3) << "decoded off the interface thread";
    const QList<Annotation> &added = doc().state().annotations;
    expectPoint(QRectF(added[0].start, added[0].end).center(), {200, 150});
    expectPoint(QRectF(added[2].start, added[2].end).center(), {232, 182});
    EXPECT_NEAR(added[1].end.x() - added[1].start.x(), 240, 0.01) << "fits within 60 % of the width";
    EXPECT_NEAR(added[0].end.x() - added[0].start.x(), 40, 0.01) << "a small picture keeps its size";
    EXPECT_EQ(doc().tool(), Tool::select);
    EXPECT_EQ(doc().selection(), added[2].id);
    EXPECT_EQ(undoNames(), (QStringList{"Add Image", "Add Image", "Add Image"}));

    QMimeData bomb;
    bomb.setData(QStringLiteral("image/png"), decompressionBomb());
    editing().drop().paste(bomb, {100, 100});
    ASSERT_EVENTUALLY_TRUE(canvas().ui().toast().message().has_value());
    EXPECT_TRUE(canvas().ui().toast().message()->contains(QStringLiteral("too large")));
    EXPECT_EQ(doc().state().annotations.size(), 3);

    QFile text(files.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    QMimeData notImage;
    notImage.setUrls({QUrl::fromLocalFile(text.fileName())});
    EXPECT_FALSE(editing().drop().paste(notImage, {100, 100}));

    EXPECT_FALSE(CanvasImageDrop::mayHoldImages(notImage)) << "refused when the drag enters";

    editing().beginCrop();
    EXPECT_FALSE(editing().drop().paste(drop, {100, 100})) << "nothing lands while cropping";
    EXPECT_EQ(doc().state().annotations.size(), 3);
    editing().cancelCrop();

    // A crop begun while the pictures are read wins.
    ASSERT_TRUE(editing().drop().paste(drop, {100, 100}));
    editing().beginCrop();
    ASSERT_EVENTUALLY_TRUE(!editing().drop().isReading());
    EXPECT_EQ(doc().state().annotations.size(), 3);
}

// A long list of files is refused before anything is read, and pictures too large together are refused
// after reading: neither freezes the window nor keeps the memory.
TEST_F(CanvasEditingTest, OnePasteIsBoundedInCountAndPixels)
{
    QTemporaryDir files;
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QList<QUrl> urls;
    for (int i = 0; i <= CanvasImageDrop::maxPictures; ++i) {
        urls << QUrl::fromLocalFile(files.filePath(QStringLiteral("%1.png").arg(i)));
        ASSERT_TRUE(image.save(urls.last().toLocalFile()));
    }
    QMimeData many;
    many.setUrls(urls);
    EXPECT_FALSE(editing().drop().paste(many, {100, 100}));
    ASSERT_TRUE(canvas().ui().toast().message());
    EXPECT_TRUE(canvas().ui().toast().message()->contains(QStringLiteral("up to 20")));
    EXPECT_FALSE(editing().drop().isReading());

    urls.removeLast();
    QMimeData most;
    most.setUrls(urls);
    ASSERT_TRUE(editing().drop().paste(most, {100, 100}));
    ASSERT_EVENTUALLY_EQ(doc().state().annotations.size(), CanvasImageDrop::maxPictures);

    // Read straight, with a screenshot so large that its pictures are not scaled down.
    QImage big(4096, 4096, QImage::Format_ARGB32);
    big.fill(Qt::green);
    const QString bigFile = files.filePath(QStringLiteral("big.png"));
    ASSERT_TRUE(big.save(bigFile));
    CanvasImageDrop::Source source;
    for (int i = 0; i < 5; ++i)
        source.files << bigFile;
    const CanvasImageDrop::Reading reading = CanvasImageDrop::read(source, QSize(8192, 8192));
    EXPECT_TRUE(reading.pictures.isEmpty()) << "80 megapixels together are refused";
    EXPECT_TRUE(reading.firstError.contains(QStringLiteral("too large together")));
    source.files.removeLast();
    EXPECT_EQ(CanvasImageDrop::read(source, QSize(8192, 8192)).pictures.size(), 4) << "64 are kept";
}

// A program may offer an image type and then hand over no bytes: that is nothing to paste (the key goes on
// to others), and a second type with real bytes is read instead.
TEST_F(CanvasEditingTest, ImageDataWithoutBytesIsNothingToPaste)
{
    QMimeData empty;
    empty.setData(QStringLiteral("image/png"), QByteArray());
    EXPECT_FALSE(editing().drop().paste(empty, {100, 100}));
    EXPECT_FALSE(editing().drop().isReading());

    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray tiff;
    QBuffer buffer(&tiff);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(image.save(&buffer, "TIFF"));
    QMimeData second;
    second.setData(QStringLiteral("image/png"), QByteArray());
    second.setData(QStringLiteral("image/tiff"), tiff);
    ASSERT_TRUE(editing().drop().paste(second, {100, 100}));
    ASSERT_EVENTUALLY_EQ(doc().state().annotations.size(), 1);
}

// Another program's URI list may name a file with "%00" in it: no such file can exist, and looking up the
// type of such a name crashed the editor as soon as the drag entered.
TEST_F(CanvasEditingTest, AFileNameWithANulIsNoPicture)
{
    QMimeData drop;
    drop.setData(QStringLiteral("text/uri-list"), "file:///tmp/b.jpeg%0D(%00%00%00.heic\r\n");
    EXPECT_FALSE(CanvasImageDrop::mayHoldImages(drop));
    EXPECT_FALSE(editing().drop().paste(drop, {100, 100}));
    EXPECT_FALSE(editing().drop().isReading());
}

TEST_F(CanvasEditingTest, ContextMenuActsOnTheAnnotationUnderThePointer)
{
    const Annotation a = Annotation::make(Tool::rect, {50, 50}, {100, 100}, 0, StrokeSize::m);
    const Annotation b = Annotation::make(Tool::rect, {200, 50}, {250, 100}, 0, StrokeSize::m);
    doc().add(a);
    doc().add(b);
    doc().setSelection(b.id);
    editing().showContextMenu(at({300, 250}), {});
    EXPECT_EQ(doc().selection(), b.id) << "empty canvas: no menu, selection kept";
    EXPECT_TRUE(canvas().findChildren<QMenu *>().isEmpty());

    editing().showContextMenu(at({50, 75}), {});
    EXPECT_EQ(doc().selection(), a.id);
    QMenu *menu = canvas().findChild<QMenu *>();
    ASSERT_TRUE(menu);
    QStringList titles;
    for (QAction *action : menu->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"Bring Forward", "Send Back", "Duplicate", "", "Delete"}));
    menu->actions().first()->trigger();
    EXPECT_EQ(doc().state().annotations.last().id, a.id);
    EXPECT_EQ(undoNames().last(), QStringLiteral("Bring Forward"));
    menu->close();
}

} // namespace
} // namespace quillo::test
