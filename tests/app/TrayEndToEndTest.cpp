// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The real program in a real X session with a tray host (trayer): the icon appears, a click opens the menu, a
// second start hands over and exits, and Quit from the menu ends the process leaving nothing behind.
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Visible windows of a WM_CLASS with their geometry on the root window.
QList<QRect> visibleWindows(const QString &windowClass)
{
    QList<QRect> rects;
    const QStringList ids =
        run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--class"), windowClass})
            .split(u'\n', Qt::SkipEmptyParts);
    for (const QString &id : ids) {
        const QStringList lines = run(QStringLiteral("xdotool"),
                                      {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id})
                                      .split(u'\n', Qt::SkipEmptyParts);
        QHash<QString, int> values;
        for (const QString &line : lines)
            values.insert(line.section(u'=', 0, 0), line.section(u'=', 1).toInt());
        rects << QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                       values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
    }
    return rects;
}

template <typename Predicate>
std::optional<QRect> waitForWindow(const QString &windowClass, Predicate matches, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        for (const QRect &rect : visibleWindows(windowClass)) {
            if (matches(rect))
                return rect;
        }
        QThread::msleep(100);
    }
    return std::nullopt;
}

void saveScreenshot(const QString &name)
{
    QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR));
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    EXPECT_TRUE(shot.save(QStringLiteral(QUILLO_SCREENSHOT_DIR "/") + name)) << name.toStdString();
}

QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

class TrayEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        for (const char *folder : {"home", "config", "data", "cache", "run"})
            ASSERT_TRUE(QDir(m_root.path()).mkpath(QString::fromLatin1(folder)));
        QFile::setPermissions(m_root.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("HOME"), m_root.filePath(QStringLiteral("home")));
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root.filePath(QStringLiteral("config")));
        m_environment.insert(QStringLiteral("XDG_DATA_HOME"), m_root.filePath(QStringLiteral("data")));
        m_environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_root.filePath(QStringLiteral("cache")));
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runFolder());
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

        m_trayer.start(QStringLiteral("trayer"),
                       {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                        QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                        QStringLiteral("--height"), QStringLiteral("32"), QStringLiteral("--SetDockType"),
                        QStringLiteral("true"), QStringLiteral("--transparent"), QStringLiteral("false")});
        ASSERT_TRUE(m_trayer.waitForStarted()) << "the tray host trayer is missing";
        ASSERT_TRUE(waitForWindow(QStringLiteral("trayer"), [](const QRect &) { return true; }));
    }

    void TearDown() override
    {
        for (QProcess *process : {&m_quillo, &m_trayer}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
        }
    }

    QString runFolder() const { return m_root.filePath(QStringLiteral("run")); }

    void startQuillo(QProcess &process, const QStringList &arguments)
    {
        process.setProcessEnvironment(m_environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(QUILLO_BINARY), arguments);
        ASSERT_TRUE(process.waitForStarted());
    }

    QTemporaryDir m_root;
    QProcessEnvironment m_environment;
    QProcess m_trayer;
    QProcess m_quillo;
};

TEST_F(TrayEndToEndTest, TrayIconMenuHandOverAndQuit)
{
    startQuillo(m_quillo, {});
    // The icon is embedded in trayer's panel along the top edge.
    const std::optional<QRect> icon = waitForWindow(
        QStringLiteral("Quillo"), [](const QRect &r) { return r.top() < 40 && r.width() <= 48; });
    ASSERT_TRUE(icon) << "no tray icon appeared";
    saveScreenshot(QStringLiteral("tray-icon.png"));

    // A second start, without and with a file, hands over to the running instance and exits 0.
    for (const QStringList &arguments :
         {QStringList{}, QStringList{m_root.filePath(QStringLiteral("shot.png"))}}) {
        QProcess second;
        startQuillo(second, arguments);
        ASSERT_TRUE(second.waitForFinished(10000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_EQ(m_quillo.state(), QProcess::Running);
    }

    const QPoint centre = icon->center();
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
         QStringLiteral("click"), QStringLiteral("1")});
    // The menu: at least 264 points wide, and tall enough for its rows (captures, tools, settings and quit).
    const std::optional<QRect> menu = waitForWindow(
        QStringLiteral("Quillo"), [](const QRect &r) { return r.width() >= 264 && r.height() >= 400; });
    ASSERT_TRUE(menu) << "the menu did not open";
    QThread::msleep(300);
    saveScreenshot(QStringLiteral("tray-menu.png"));

    // The last row is "Quit Quillo": Up from the top of the menu selects it.
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Up")});
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(m_quillo.waitForFinished(10000)) << "Quit did not end the process";
    EXPECT_EQ(m_quillo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_quillo.exitCode(), 0);
    // Nothing left behind in the runtime folder: no socket, no lock, no temporary files.
    EXPECT_EQ(filesUnder(runFolder() + QStringLiteral("/quillo-instance")), QStringList());
    EXPECT_EQ(filesUnder(runFolder() + QStringLiteral("/quillo")), QStringList());
    // The first launch asked to start at login.
    EXPECT_TRUE(QFile::exists(m_root.filePath(QStringLiteral("config/autostart/quillo.desktop"))));
}

TEST_F(TrayEndToEndTest, TerminationSignalTakesTheQuitPath)
{
    startQuillo(m_quillo, {});
    ASSERT_TRUE(waitForWindow(QStringLiteral("Quillo"), [](const QRect &r) { return r.top() < 40; }));
    m_quillo.terminate();
    ASSERT_TRUE(m_quillo.waitForFinished(10000));
    EXPECT_EQ(m_quillo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(filesUnder(runFolder() + QStringLiteral("/quillo-instance")), QStringList());
}

TEST_F(TrayEndToEndTest, CrashedInstanceLeavesNothingThatBlocksTheNextStart)
{
    startQuillo(m_quillo, {});
    ASSERT_TRUE(waitForWindow(QStringLiteral("Quillo"), [](const QRect &r) { return r.top() < 40; }));
    m_quillo.kill(); // no clean-up at all: socket and lock stay behind
    ASSERT_TRUE(m_quillo.waitForFinished(10000));
    ASSERT_TRUE(QFile::exists(runFolder() + QStringLiteral("/quillo-instance/instance.socket")));

    startQuillo(m_quillo, {});
    ASSERT_TRUE(waitForWindow(QStringLiteral("Quillo"), [](const QRect &r) { return r.top() < 40; }))
        << "a new instance did not take over";
    QThread::msleep(500); // one that had handed over instead would have exited by now
    EXPECT_EQ(m_quillo.state(), QProcess::Running);
}

} // namespace
