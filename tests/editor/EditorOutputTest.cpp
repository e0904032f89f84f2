// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditorOutput.h"
#include "annotation/EditorDocument.h"
#include "backgrounds/CompositionPainter.h"
#include "capture/Pipeline.h"
#include "editor/EditorTestSupport.h"
#include "editor/EditorUI.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindowController.h"
#include "editor/EditorWindowSheets.h"
#include "imaging/ImageOps.h"
#include "support/FakePipelineNeighbours.h"
#include "support/FileSizeLimit.h"
#include "support/WaitUntil.h"
#include "ui/ToastCenter.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>

namespace quillo::test {
namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The type a file's bytes say.
QString typeOfBytes(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG"))
        return QStringLiteral("png");
    if (bytes.startsWith("\xFF\xD8"))
        return QStringLiteral("jpg");
    if (bytes.startsWith("II*") || bytes.startsWith("MM\0*"))
        return QStringLiteral("tiff");
    if (bytes.mid(4, 8) == "ftypheic" || bytes.mid(4, 4) == "ftyp")
        return QStringLiteral("heic");
    return QStringLiteral("?");
}

TEST(EditorOutputRules, TypeOfAName)
{
    const struct
    {
        const char *path;
        std::optional<FileFormat> format;
        const char *withType;
    } cases[] = {
        {"/a/shot.png", FileFormat::png, "/a/shot.png"},
        {"/a/shot.JPEG", FileFormat::jpg, "/a/shot.JPEG"},
        {"/a/shot.jpg", FileFormat::jpg, "/a/shot.jpg"},
        {"/a/shot.heic", FileFormat::heic, "/a/shot.heic"},
        {"/a/shot.tif", FileFormat::tiff, "/a/shot.tif"},
        {"/a/shot.TIFF", FileFormat::tiff, "/a/shot.TIFF"},
        {"/a/shot.webp", std::nullopt, "/a/shot.webp.png"},
        {"/a/shot", std::nullopt, "/a/shot.png"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(EditorOutput::formatOfName(QString::fromLatin1(c.path)), c.format);
        EXPECT_EQ(EditorOutput::pathWithType(QString::fromLatin1(c.path)), QString::fromLatin1(c.withType));
    }
}

class EditorOutputTest : public ::testing::Test
{
protected:
    EditorWindowController *open(std::shared_ptr<CaptureResult> capture)
    {
        return world.manager->open(*capture);
    }
    QStringList exports() const { return QDir(world.exportFolder).entryList(QDir::Files, QDir::Name); }
    static void change(EditorWindowController *editor)
    {
        editor->doc().add(Annotation::make(Tool::rect, {10, 10}, {60, 40}, 0xFF0000, StrokeSize::m));
    }
    static void setBackground(EditorWindowController *editor, bool enabled, AspectPreset aspect)
    {
        BackgroundPresetData recipe = editor->doc().state().background;
        recipe.enabled = enabled;
        recipe.aspect = aspect;
        editor->doc().setBackground(recipe, QStringLiteral("Background"));
    }
    std::optional<QString> toast(EditorWindowController *editor) const
    {
        return editor->ui().toast().message();
    }

    EditorWorld world;
};

TEST_F(EditorOutputTest, SaveOfAFileFromElsewhereWritesANewExportThenReplacesIt)
{
    const QString picturesFolder = world.folder.filePath(QStringLiteral("Pictures"));
    ASSERT_TRUE(QDir().mkpath(picturesFolder));
    const QString original = picturesFolder + QStringLiteral("/mine.png");
    QImage image(120, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(original));
    const QByteArray originalBytes = readAll(original);
    CaptureResult::Fields fields;
    fields.fileURL = QUrl::fromLocalFile(original);
    world.prefs.capture().setFileNamePattern(QStringLiteral("Shot {date}"));
    EditorWindowController *editor = open(CaptureResult::create(image, 1, CaptureResult::Kind::area, fields));
    change(editor);

    ASSERT_TRUE(editor->save());
    EXPECT_EQ(readAll(original), originalBytes) << "the opened file is left alone";
    ASSERT_EQ(exports().size(), 1);
    const QString written = world.exportFolder + QLatin1Char('/') + exports().first();
    EXPECT_TRUE(exports().first().startsWith(QStringLiteral("Shot "))) << exports().first().toStdString();
    EXPECT_EQ(editor->doc().fileURL(), QUrl::fromLocalFile(written));
    EXPECT_EQ(world.lastCaptureURL, QUrl::fromLocalFile(written));
    EXPECT_FALSE(editor->isDirty());
    EXPECT_EQ(toast(editor), QStringLiteral("Saved to ") + world.exportFolder);

    change(editor);
    const QByteArray first = readAll(written);
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(exports().size(), 1) << "the second save replaces the new file";
    EXPECT_NE(readAll(written), first);
}

TEST_F(EditorOutputTest, SaveUpdatesTheCapturesHistoryItemAndSaveAsDoesNot)
{
    CaptureResult::Fields fields;
    fields.historyID = QUuid::createUuid();
    QImage image(120, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::darkCyan);
    EditorWindowController *kept = open(CaptureResult::create(image, 1, CaptureResult::Kind::area, fields));
    EditorWindowController *unkept = open(EditorWorld::capture());
    change(kept);
    change(unkept);

    ASSERT_TRUE(unkept->save());
    EXPECT_TRUE(world.history.replaced.isEmpty()) << "a capture outside the history has no item";
    ASSERT_TRUE(kept->save());
    ASSERT_EQ(world.history.replaced.size(), 1);
    const FakeHistoryService::Replacement &replaced = world.history.replaced.first();
    EXPECT_EQ(replaced.id, *fields.historyID);
    EXPECT_EQ(replaced.file, kept->doc().fileURL());
    const QImage saved(kept->doc().fileURL()->toLocalFile());
    EXPECT_EQ(replaced.image.convertToFormat(QImage::Format_ARGB32),
              saved.convertToFormat(QImage::Format_ARGB32))
        << "the picture that was saved, annotations and all";

    change(kept);
    kept->saveAs();
    ASSERT_EQ(world.dialogs.pathQuestions.size(), 1u);
    world.dialogs.pathQuestions.front().reply(world.exportFolder + QStringLiteral("/elsewhere.png"));
    EXPECT_EQ(world.history.replaced.size(), 1) << "Save As leaves the history alone";
}

TEST_F(EditorOutputTest, SaveWritesTheTypeTheNameSays)
{
    ASSERT_TRUE(QDir().mkpath(world.exportFolder));
    const QString existing = world.exportFolder + QStringLiteral("/x.png");
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(existing));
    CaptureResult::Fields fields;
    fields.fileURL = QUrl::fromLocalFile(existing);
    world.prefs.capture().setFileFormat(FileFormat::jpg);
    EditorWindowController *editor = open(CaptureResult::create(image, 1, CaptureResult::Kind::area, fields));
    change(editor);
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(exports(), QStringList{QStringLiteral("x.png")});
    EXPECT_EQ(typeOfBytes(readAll(existing)), QStringLiteral("png"));
}

TEST_F(EditorOutputTest, SaveNamesRetinaCapturesAndRecordsTheirResolution)
{
    world.prefs.capture().setRetinaSuffix(true);
    world.prefs.capture().setFileNamePattern(QStringLiteral("Shot"));
    EditorWindowController *editor = open(EditorWorld::capture({200, 100}, 2));
    setBackground(editor, false, AspectPreset::automatic);
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(exports(), QStringList{QStringLiteral("Shot@2x.png")});
    const QImage back(world.exportFolder + QStringLiteral("/Shot@2x.png"));
    EXPECT_EQ(back.size(), QSize(200, 100));
    EXPECT_NEAR(back.dotsPerMeterX() * 0.0254, 144, 0.5);
}

TEST_F(EditorOutputTest, JpegIsFlattenedOntoWhite)
{
    QImage clear(40, 20, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    world.prefs.capture().setFileFormat(FileFormat::jpg);
    EditorWindowController *editor = open(CaptureResult::create(clear, 1, CaptureResult::Kind::area));
    setBackground(editor, false, AspectPreset::automatic);
    ASSERT_TRUE(editor->save());
    ASSERT_EQ(exports().size(), 1);
    const QImage back(world.exportFolder + QLatin1Char('/') + exports().first());
    EXPECT_TRUE(exports().first().endsWith(QStringLiteral(".jpg")));
    EXPECT_GT(back.pixelColor(20, 10).lightness(), 250);
}

TEST_F(EditorOutputTest, FixedWidthAspectsExportTheirWidth)
{
    const struct
    {
        const char *name;
        bool enabled;
        AspectPreset aspect;
        double scale;
        int width;
    } cases[] = {
        {"X post", true, AspectPreset::xPost, 2, 1200},
        {"Mac App Store", true, AspectPreset::appStore, 1, 2880},
        {"aspect without a background", false, AspectPreset::xPost, 2, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EditorWindowController *editor = open(EditorWorld::capture({800, 400}, c.scale));
        setBackground(editor, c.enabled, c.aspect);
        const std::optional<QImage> image = editor->renderImage();
        ASSERT_TRUE(image.has_value());
        if (c.width > 0) {
            EXPECT_EQ(image->width(), c.width);
        } else {
            EXPECT_EQ(image->size(), QSize(800, 400)) << "the document's own scale";
        }
    }
}

TEST_F(EditorOutputTest, FailedSaveSaysSoAndKeepsTheChanges)
{
    const QString blocker = world.folder.filePath(QStringLiteral("file"));
    QFile block(blocker);
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.close();
    world.prefs.capture().setExportLocation(blocker + QStringLiteral("/Screens"));
    EditorWindowController *editor = open(EditorWorld::capture());
    change(editor);
    EXPECT_FALSE(editor->save());
    EXPECT_TRUE(editor->isDirty());
    EXPECT_FALSE(editor->doc().fileURL().has_value());
    ASSERT_TRUE(toast(editor).has_value());
    EXPECT_TRUE(toast(editor)->startsWith(QStringLiteral("Could not save"))) << toast(editor)->toStdString();
}

TEST_F(EditorOutputTest, FailedReplacementLeavesTheOldFileWhole)
{
    world.prefs.capture().setFileNamePattern(QStringLiteral("Shot"));
    EditorWindowController *editor = open(EditorWorld::capture({800, 600}));
    ASSERT_TRUE(editor->save());
    const QString path = world.exportFolder + QStringLiteral("/Shot.png");
    const QByteArray before = readAll(path);
    for (int i = 0; i < 40; ++i) {
        editor->doc().add(Annotation::make(Tool::pencil, {double(i), 0}, {double(i) + 300, 500}, 0x00FF00 + i,
                                           StrokeSize::l));
    }
    {
        FileSizeLimit limit(before.size() / 2);
        EXPECT_FALSE(editor->save());
    }
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(exports(), QStringList{QStringLiteral("Shot.png")}) << "no temporary file is left";
    EXPECT_TRUE(editor->isDirty());
}

TEST_F(EditorOutputTest, SaveAsWritesTheChosenType)
{
    const struct
    {
        const char *name;
        const char *written;
        const char *type;
    } cases[] = {
        {"shot.JPEG", "shot.JPEG", "jpg"},
        {"shot.tif", "shot.tif", "tiff"},
        {"shot.png", "shot.png", "png"},
        {"shot.webp", "shot.webp.png", "png"},
    };
    ASSERT_TRUE(QDir().mkpath(world.exportFolder));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EditorWindowController *editor = open(EditorWorld::capture());
        change(editor);
        editor->saveAs();
        ASSERT_EQ(world.dialogs.pathQuestions.size(), 1u);
        auto question = std::move(world.dialogs.pathQuestions.front());
        world.dialogs.pathQuestions.pop_front();
        EXPECT_EQ(question.folder, world.exportFolder);
        question.reply(world.exportFolder + QLatin1Char('/') + QLatin1String(c.name));
        const QString written = world.exportFolder + QLatin1Char('/') + QLatin1String(c.written);
        EXPECT_EQ(typeOfBytes(readAll(written)), QLatin1String(c.type));
        EXPECT_FALSE(editor->isDirty());
        EXPECT_EQ(editor->doc().fileURL(), QUrl::fromLocalFile(written));
        EXPECT_EQ(toast(editor), QStringLiteral("Saved"));
        EXPECT_FALSE(world.lastCaptureURL.has_value()) << "Save As is no capture of the export folder";
    }
}

// The user picks a type in the Save As dialog and types a name without an extension.
TEST(EditorSaveAsDialog, ANameWithoutExtensionTakesTheChosenType)
{
    QTemporaryDir folder;
    QWidget window;
    EditorWindowSheets sheets;
    std::optional<QString> chosen;
    bool answered = false;
    sheets.askSavePath(&window, folder.path(), QStringLiteral("shot.png"), [&](std::optional<QString> path) {
        chosen = std::move(path);
        answered = true;
    });
    auto *dialog = window.findChild<QFileDialog *>();
    ASSERT_NE(dialog, nullptr);
    auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(types, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(types->currentIndex(), 0) << "the proposed name's type is chosen";
    types->setFocus();
    QTest::keyClick(types, Qt::Key_Down);
    ASSERT_TRUE(types->currentText().startsWith(QStringLiteral("JPEG")));
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("picture"));
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_EVENTUALLY_TRUE(answered);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(QFileInfo(*chosen).fileName(), QStringLiteral("picture.jpg"));
}

TEST_F(EditorOutputTest, FailedSaveAsSaysSo)
{
    EditorWindowController *editor = open(EditorWorld::capture());
    change(editor);
    editor->saveAs();
    ASSERT_EQ(world.dialogs.pathQuestions.size(), 1u);
    world.dialogs.pathQuestions.front().reply(world.folder.filePath(QStringLiteral("missing/shot.png")));
    EXPECT_TRUE(editor->isDirty());
    EXPECT_FALSE(editor->doc().fileURL().has_value());
    ASSERT_TRUE(toast(editor).has_value());
    EXPECT_TRUE(toast(editor)->startsWith(QStringLiteral("Could not save"))) << toast(editor)->toStdString();
}

TEST_F(EditorOutputTest, CopyPutsTheRenderedPictureOnTheClipboard)
{
    world.prefs.capture().setClipboardMode(ClipboardMode::imageOnly);
    EditorWindowController *editor = open(EditorWorld::capture({120, 90}));
    setBackground(editor, false, AspectPreset::automatic);
    QGuiApplication::clipboard()->clear();
    editor->copy();
    ASSERT_EVENTUALLY_EQ(toast(editor), std::optional(QStringLiteral("Copied")));
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data->hasFormat(QStringLiteral("image/png")));
    const Result<QImage> image = ImageOps::decode(data->data(QStringLiteral("image/png")));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(120, 90));
}

TEST_F(EditorOutputTest, CopyThatLeavesNothingOnTheClipboardSaysSo)
{
    world.prefs.capture().setClipboardMode(ClipboardMode::fileOnly);
    EditorWindowController *editor = open(EditorWorld::capture({120, 90}));
    QGuiApplication::clipboard()->clear();
    {
        FileSizeLimit limit(16); // the temporary file cannot be written
        editor->copy();
    }
    ASSERT_EVENTUALLY_TRUE(toast(editor).has_value());
    EXPECT_EQ(toast(editor), QStringLiteral("Could not copy the image"));
}

TEST_F(EditorOutputTest, ShareHandsATemporaryFileToTheDesktop)
{
    EditorWindowController *editor = open(EditorWorld::capture());
    editor->email();
    editor->showInFiles();
    ASSERT_EQ(world.sharing.requests.size(), 2);
    const QString file = world.sharing.requests[0].section(QLatin1Char(' '), 1);
    EXPECT_TRUE(world.sharing.requests[0].startsWith(QStringLiteral("email /")));
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_FALSE(file.startsWith(world.exportFolder));
    editor->copyPath();
    EXPECT_TRUE(QFileInfo::exists(QGuiApplication::clipboard()->text()));

    editor->share();
    QMenu *menu = editor->window().findChild<QMenu *>();
    ASSERT_NE(menu, nullptr);
    QStringList entries;
    for (const QAction *action : menu->actions())
        entries << action->text();
    EXPECT_EQ(entries, (QStringList{QStringLiteral("Open With…"), QStringLiteral("Show in Files"),
                                    QStringLiteral("Email"), QStringLiteral("Copy Path")}));
    menu->close();
}

TEST_F(EditorOutputTest, TemporaryFilesArePrunedWithThePipelinesOwn)
{
    const QString temporary = world.folder.filePath(QStringLiteral("run/quillo"));
    test::FakePipelineNeighbours neighbours;
    Pipeline pipeline(world.prefs.capture(), neighbours.services(), temporary);
    EditorWindowServices services = *world.services;
    services.pipeline = &pipeline;
    EditorManager manager(services);
    world.prefs.capture().setClipboardMode(ClipboardMode::fileAndImage);
    EditorWindowController *editor = manager.open(*EditorWorld::capture({120, 90}));
    QGuiApplication::clipboard()->clear();
    editor->copy();
    ASSERT_EVENTUALLY_EQ(toast(editor), std::optional(QStringLiteral("Copied")));
    const QList<QUrl> offered = QGuiApplication::clipboard()->mimeData()->urls();
    ASSERT_EQ(offered.size(), 1);
    const QString copied = offered.first().toLocalFile();

    // Twenty-one shares after the copy: the newest twenty stay, and the copy while the clipboard offers it.
    for (int i = 0; i < 21; ++i)
        editor->email();
    ASSERT_EQ(world.sharing.requests.size(), 21);
    QStringList shared;
    for (const QString &request : std::as_const(world.sharing.requests))
        shared << request.section(QLatin1Char(' '), 1);
    EXPECT_TRUE(QFileInfo::exists(copied));
    EXPECT_FALSE(QFileInfo::exists(shared[0]));
    EXPECT_TRUE(QFileInfo::exists(shared[1]));
    EXPECT_TRUE(QFileInfo::exists(shared.last()));
    EXPECT_EQ(QDir(temporary).entryList(QDir::Files).size(), 21);
    manager.removeEditor(editor);
}

// A tall capture keeps its original packed as a PNG; the editor opens on the original's pixels, read back
// before the window comes.
TEST_F(EditorOutputTest, AnOriginalKeptPackedOpensAsItsPixels)
{
    const auto result = EditorWorld::capture({120, 90}, 1, QColor(200, 40, 40));
    QImage original(100, 70, QImage::Format_RGB32);
    original.fill(QColor(20, 160, 60));
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(original.save(&buffer, "PNG"));
    result->setOriginal(original);
    result->packOriginal(png, original.size());

    world.manager->openEditor(result);
    ASSERT_EVENTUALLY_EQ(world.manager->editors().size(), 1);
    const EditorWindowController *editor = world.manager->editors().first();
    EXPECT_EQ(editor->doc().state().image.size(), original.size());
    EXPECT_EQ(editor->doc().state().image.pixelColor(50, 35), QColor(20, 160, 60));
    EXPECT_FALSE(result->packedOriginal()) << "the editor's pixels are the capture's original now";
    world.manager->removeEditor(world.manager->editors().first());
}

// A long scrolling capture can be taller than any picture can be made: Copy and Save cannot render it, and
// the user reads why instead of nothing happening.
TEST_F(EditorOutputTest, ARenderThatFailsTellsTheUserWhy)
{
    world.prefs.capture().setClipboardMode(ClipboardMode::imageOnly);
    EditorWindowController *editor = open(EditorWorld::capture({40, CompositionPainter::maxBitmapSide + 1}));
    setBackground(editor, false, AspectPreset::automatic);
    editor->window().show();
    QGuiApplication::clipboard()->clear();
    QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : &editor->window();
    QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier);
    ASSERT_EVENTUALLY_TRUE(toast(editor).has_value());
    EXPECT_TRUE(toast(editor)->contains(QStringLiteral("too large to make"))) << toast(editor)->toStdString();
    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(!clipboard || !clipboard->hasFormat(QStringLiteral("image/png")));
    EXPECT_FALSE(editor->save());
    EXPECT_TRUE(exports().isEmpty());
}

} // namespace
} // namespace quillo::test
