// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The editor as a user meets it: `quillo shot.png`, then its keys.
#include "EndToEndSession.h"
#include "support/HostileFile.h"

#include <QImage>
#include <QPainter>

#include <csignal>

#include <sys/types.h>

namespace quillo::test {
namespace {

class EditorEndToEndTest : public EndToEndTest
{
protected:
    // 900 x 508 pixels: on its default background the editor opens at 1240 x 800 on a 1920 x 1080 screen.
    QString writeShot()
    {
        QImage shot(900, 508, QImage::Format_RGB32);
        shot.fill(QColor(32, 96, 160));
        QPainter painter(&shot);
        painter.fillRect(QRect(40, 40, 300, 160), QColor(250, 200, 40));
        painter.end();
        const QString path = m_root.filePath(QStringLiteral("home/shot.png"));
        EXPECT_TRUE(shot.save(path));
        return path;
    }

    static std::optional<QRect> waitForEditor()
    {
        return waitForWindow("editor", [](const QRect &r) { return r.width() >= 1180; });
    }

    // Once the opening animation has brought the editor to its size for this shot and it has the keyboard
    // focus, keys and drags reach it.
    static std::optional<QRect> waitForEditorReady()
    {
        const std::optional<OurWindow> editor = waitForOurWindow("editor", [](const OurWindow &w) {
            // At least 1240 wide, wider where the toolbar's command titles need it.
            return w.rect.width() >= 1240 && w.rect.height() == 800 &&
                   run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed() ==
                       QString::number(w.id);
        });
        return editor ? std::optional(editor->rect) : std::nullopt;
    }

    // The editor window's own pixels, whatever its frame.
    static void saveWindowShot(const QString &name)
    {
        const QStringList ids =
            run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                            QStringLiteral("--name"), QStringLiteral("Quillo Editor")})
                .split(u'\n', Qt::SkipEmptyParts);
        for (const QString &id : ids) {
            const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(WId(id.toULongLong()));
            if (shot.width() < 1180)
                continue;
            QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR));
            EXPECT_TRUE(shot.save(QStringLiteral(QUILLO_SCREENSHOT_DIR "/") + name));
            return;
        }
        ADD_FAILURE() << "no editor window to picture";
    }

    static int visibleQuilloWindows() { return int(visibleWindows().size()); }

    // Pixels in the default ink's red (255, 74, 28): a text typed shows in it, an empty field does not.
    static int inkPixels(const QRect &rect)
    {
        const QImage shot = screenPixels(rect);
        int ink = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb pixel = shot.pixel(x, y);
                ink += qRed(pixel) > 200 && qGreen(pixel) < 130 && qBlue(pixel) < 100;
            }
        return ink;
    }

    static QByteArray clipboardPng()
    {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"),
                    {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                     QStringLiteral("image/png"), QStringLiteral("-o")});
        xclip.waitForFinished(5000);
        return xclip.readAllStandardOutput();
    }
};

TEST_F(EditorEndToEndTest, OpensAFileSavesCopiesAndAsksBeforeClosingChanges)
{
    writeSettings(capturingSettings());
    startQuillo(m_quillo, {writeShot()});
    ASSERT_TRUE(waitForEditor()) << "the editor did not open";
    const std::optional<QRect> editor = waitForEditorReady();
    ASSERT_TRUE(editor) << "not sized for its canvas, or without the focus";
    EXPECT_TRUE(waitForDrawn(*editor)) << "the editor never came to rest";
    saveWindowShot(QStringLiteral("editor-window.png"));

    // The saved message shows in the window.
    EXPECT_TRUE(waitForRedrawn(*editor, [] {
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
    })) << "nothing showed that the picture was saved";
    const QStringList saved = waitForExports(1);
    ASSERT_EQ(saved.size(), 1);
    saveWindowShot(QStringLiteral("editor-saved.png"));
    const QImage exported = exportedImage(saved.first());
    EXPECT_GT(exported.width(), 900) << "saved with its background";
    EXPECT_GT(exported.height(), 508);

    QProcess::execute(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                                QStringLiteral("/dev/null")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")});
    QImage copied;
    waitUntil([&] {
        copied = QImage::fromData(clipboardPng(), "PNG");
        return !copied.isNull();
    });
    EXPECT_EQ(copied.size(), exported.size()) << "the rendered picture, as saved";

    const int windowsBefore = visibleQuilloWindows();
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+bracketright")}); // an edit: a quarter turn
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+w")});
    EXPECT_TRUE(waitUntil([&] { return visibleQuilloWindows() > windowsBefore; })) << "no question was asked";
    EXPECT_TRUE(waitForEditor()) << "the editor closed without asking";
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil([&] { return visibleQuilloWindows() == windowsBefore; }));
    EXPECT_TRUE(waitForEditor()) << "Cancel keeps the editor open";
    EXPECT_EQ(exported.size(), exportedImage(saved.first()).size()) << "nothing was written on close";
}

TEST_F(EditorEndToEndTest, AnArrowAndATextUndoneTwiceLeaveTheShotAsItWas)
{
    writeSettings(capturingSettings());
    startQuillo(m_quillo, {writeShot()});
    ASSERT_TRUE(waitForEditor()) << "the editor did not open";
    const std::optional<QRect> editor = waitForEditorReady();
    ASSERT_TRUE(editor) << "the editor never reached its size with the focus";
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
    const QStringList saved = waitForExports(1);
    ASSERT_EQ(saved.size(), 1);
    const QImage original = exportedImage(saved.first());
    auto savedAgain = [&](const QImage &before) {
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
        QImage now;
        waitUntil(
            [&] {
                now = exportedImage(saved.first());
                return !now.isNull() && now != before;
            },
            3000);
        return now;
    };

    // Near the middle of the window, where the shot lies.
    const QPoint centre = editor->center();
    auto at = [&](int dx, int dy) {
        return QStringList{QString::number(centre.x() + dx), QString::number(centre.y() + dy)};
    };
    xdotool(QStringList{QStringLiteral("mousemove")} + at(-200, -60));
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 8; ++step)
        xdotool(QStringList{QStringLiteral("mousemove")} + at(-200 + 40 * step, -60 + 10 * step));
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    xdotool({QStringLiteral("key"), QStringLiteral("t")});
    xdotool(QStringList{QStringLiteral("mousemove")} + at(-100, 80));
    // The text field opens where the click was; typing before it has drawn would miss it.
    const QRect field(centre + QPoint(-140, 40), QSize(240, 80));
    ASSERT_TRUE(waitForRedrawn(field, [] {
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
    })) << "no text field opened";
    xdotool({QStringLiteral("type"), QStringLiteral("Hello")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    const QImage drawn = savedAgain(original);
    EXPECT_NE(drawn, original) << "the arrow and the text reached the saved picture";

    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+z")});
    const QImage arrowOnly = savedAgain(drawn);
    EXPECT_NE(arrowOnly, drawn) << "the first undo takes the text away";
    EXPECT_NE(arrowOnly, original) << "and leaves the arrow";
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+z")});
    const QImage undone = savedAgain(arrowOnly);
    EXPECT_EQ(undone.size(), original.size());
    EXPECT_TRUE(undone == original) << "two undos leave the picture as it was";
}

// SIGTERM while a text is being typed (as a logout sends it): the quit review asks about the open text;
// Cancel keeps Quillo running, and a second SIGTERM answered "Don't Save" ends it.
TEST_F(EditorEndToEndTest, TerminationWhileTypingAsksAndCanBeRefused)
{
    writeSettings(capturingSettings());
    startQuillo(m_quillo, {writeShot()});
    ASSERT_TRUE(waitForEditor()) << "the editor did not open";
    const std::optional<QRect> editor = waitForEditorReady();
    ASSERT_TRUE(editor) << "the editor never reached its size with the focus";
    const QPoint centre = editor->center();
    xdotool({QStringLiteral("key"), QStringLiteral("t")});
    xdotool({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y())});
    const QRect field(centre - QPoint(40, 40), QSize(240, 80));
    ASSERT_TRUE(waitForRedrawn(field, [] {
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
    })) << "no text field opened";
    ASSERT_EQ(inkPixels(field), 0) << "the empty field already shows ink";
    xdotool({QStringLiteral("type"), QStringLiteral("Hello")});
    // Only a field with text is asked about: the keys must have reached it before the signal.
    ASSERT_TRUE(waitUntil([&] { return inkPixels(field) >= 20; })) << "the typed text never showed";

    const auto pid = pid_t(m_quillo.processId());
    const int windowsBefore = visibleQuilloWindows();
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ASSERT_TRUE(waitUntil([&] { return visibleQuilloWindows() > windowsBefore; }))
        << "the open text was not counted: no question was asked";
    saveWindowShot(QStringLiteral("editor-quit-review.png"));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil([&] { return visibleQuilloWindows() == windowsBefore; }));
    // Nothing marks a process that goes on living: it is given a moment to end, and must not.
    EXPECT_FALSE(m_quillo.waitForFinished(1500)) << "Cancel keeps Quillo running";

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ASSERT_TRUE(waitUntil([&] { return visibleQuilloWindows() > windowsBefore; }))
        << "a termination after a refused one was not heard";
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+d")});
    EXPECT_TRUE(m_quillo.waitForFinished(15000)) << "Don't Save ends the process";
}

TEST_F(EditorEndToEndTest, TheAfterCaptureStepOpensTheCaptureInTheEditor)
{
    QJsonObject settings = capturingSettings();
    settings.insert(QStringLiteral("afterAnnotate"), true);
    settings.insert(QStringLiteral("afterQA"), false);
    writeSettings(settings);
    ASSERT_TRUE(startInTray()) << "the status item never appeared";
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+3")});
    EXPECT_TRUE(waitForEditor()) << "the capture did not open in the editor";
}

// `quillo pipe.gif` handed to the running program: a FIFO would block its interface for good, and every later
// start would then fail with "does not answer". The next `quillo shot.png` is answered and opens.
TEST_F(EditorEndToEndTest, AFifoHandedOverLeavesTheProgramAnsweringLaterStarts)
{
    writeSettings(capturingSettings());
    ASSERT_TRUE(startInTray()) << "the status item never appeared";
    const HostileFile pipe(HostileFile::Kind::fifo, m_root.filePath(QStringLiteral("home/pipe.gif")));
    for (const QString &file : {m_root.filePath(QStringLiteral("home/pipe.gif")), writeShot()}) {
        SCOPED_TRACE(file.toStdString());
        QProcess second;
        startQuillo(second, {file});
        // A bound on the test's side only: a hand-over answers at once.
        ASSERT_TRUE(second.waitForFinished(30000)) << "the second start hangs";
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0) << "the running program did not answer";
    }
    EXPECT_TRUE(waitForEditor()) << "the picture handed over after the FIFO did not open";
    EXPECT_FALSE(pipe.waitedOn()) << "the FIFO was opened and waited on";
}

// A settings file that is a FIFO: the program starts on its defaults instead of waiting on it.
TEST_F(EditorEndToEndTest, ASettingsFileThatIsAFifoDoesNotStopTheStart)
{
    const QString folder = m_root.filePath(QStringLiteral("config/Quillo"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const HostileFile settings(HostileFile::Kind::fifo, folder + QStringLiteral("/settings.json"));
    ASSERT_TRUE(startInTray()) << "the program never came up";
    EXPECT_FALSE(settings.waitedOn()) << "the settings FIFO was opened and waited on";
}

} // namespace
} // namespace quillo::test
