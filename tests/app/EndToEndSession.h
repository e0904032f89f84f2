// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The real program in a private home under the test's X session, with the tray host trayer, driven by
// xdotool as a user would.
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace quillo::test {

inline QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline void xdotool(const QStringList &arguments)
{
    run(QStringLiteral("xdotool"), arguments);
}

// Visible windows of a WM_CLASS with their geometry on the root window.
inline QList<QRect> visibleWindows(const QString &windowClass)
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
        const QRect rect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                         values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
        // Our overlay windows wait mapped off screen between captures: only what a user can see counts.
        if (QGuiApplication::primaryScreen()->virtualGeometry().intersects(rect))
            rects << rect;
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

template <typename Predicate> bool waitUntil(Predicate done, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (done())
            return true;
        QThread::msleep(50);
    }
    return done();
}

// A press, a move through the middle and a release, as a hand drags.
inline void drag(QPoint from, QPoint to)
{
    xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y())});
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    const QPoint middle = (from + to) / 2;
    xdotool({QStringLiteral("mousemove"), QString::number(middle.x()), QString::number(middle.y())});
    xdotool({QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())});
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

// Waits until the overlay covers the display (our window as large as the screen).
// Waits until the overlay covers the display (our window over the whole screen; between sessions the
// overlay waits mapped off screen).
inline bool overlayShown()
{
    return waitForWindow(QStringLiteral("Quillo"),
                         [](const QRect &r) { return r == QRect(0, 0, 1920, 1080); })
        .has_value();
}

inline void saveScreenshot(const QString &name)
{
    QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR));
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    EXPECT_TRUE(shot.save(QStringLiteral(QUILLO_SCREENSHOT_DIR "/") + name)) << name.toStdString();
}

inline QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

class EndToEndTest : public ::testing::Test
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
    QString exportFolder() const { return m_root.filePath(QStringLiteral("home/Export")); }

    // Settings the program finds at its first start.
    void writeSettings(const QJsonObject &settings)
    {
        const QString folder = m_root.filePath(QStringLiteral("config/Quillo"));
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/settings.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(settings).toJson());
    }

    // Past onboarding, saving into exportFolder(), captures as taken (no automatic background).
    QJsonObject capturingSettings() const
    {
        return {{QStringLiteral("onboardingDone"), true},
                {QStringLiteral("login"), false},
                {QStringLiteral("exportLoc"), exportFolder()},
                {QStringLiteral("bgAuto"), QStringLiteral("None")}};
    }

    void startQuillo(QProcess &process, const QStringList &arguments)
    {
        process.setProcessEnvironment(m_environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(QUILLO_BINARY), arguments);
        ASSERT_TRUE(process.waitForStarted());
    }

    // Started and in the tray, so its keys are grabbed.
    std::optional<QRect> startInTray()
    {
        startQuillo(m_quillo, {});
        return waitForWindow(QStringLiteral("Quillo"),
                             [](const QRect &r) { return r.top() < 40 && r.width() <= 48; });
    }

    QStringList exported() const
    {
        return QDir(exportFolder()).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    }

    // Waits for count PNG files in the export folder, each complete (it decodes).
    QStringList waitForExports(int count, int timeoutMs = 10000)
    {
        waitUntil(
            [&] {
                const QStringList files = exported();
                return files.size() >= count &&
                       std::all_of(files.cbegin(), files.cend(), [&](const QString &name) {
                           return !QImage(QDir(exportFolder()).filePath(name)).isNull();
                       });
            },
            timeoutMs);
        return exported();
    }

    QImage exportedImage(const QString &name) const { return QImage(QDir(exportFolder()).filePath(name)); }

    QTemporaryDir m_root;
    QProcessEnvironment m_environment;
    QProcess m_trayer;
    QProcess m_quillo;
};

} // namespace quillo::test
