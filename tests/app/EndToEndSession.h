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

#include "platform/x11/X11WindowMarkers.h"
#include "support/TestFonts.h"
#include "support/TestWindows.h"
#include "support/WaitUntil.h"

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

// Visible windows of another program's WM_CLASS with their geometry on the root window.
inline QList<QRect> visibleWindowsOfClass(const QString &windowClass)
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

// One of the program's windows as another program sees it: every top-level window of ours carries its
// role ("overlay", "editor", "hud", "pin" or "other") in a window property.
struct OurWindow
{
    xcb_window_t id = XCB_WINDOW_NONE;
    QRect rect;
    QByteArray role;
    bool inputHeld = false; // the overlay holds the keyboard and pointer
};

// For any of our windows, whatever its role.
inline constexpr const char *anyRole = nullptr;

inline TestWindows &server()
{
    static TestWindows connection;
    return connection;
}

// Our windows a user can see (the overlay's windows wait mapped off screen between captures).
inline QList<OurWindow> ourWindows(const char *role = anyRole)
{
    TestWindows &x = server();
    QList<OurWindow> found;
    for (xcb_window_t id : x.descendants()) {
        const std::optional<QByteArray> marked = x.property(id, X11WindowMarkers::roleAtomName);
        if (!marked || (role && *marked != role) || !x.isViewable(id))
            continue;
        const QRect rect = x.rectOnRoot(id);
        if (QGuiApplication::primaryScreen()->virtualGeometry().intersects(rect))
            found.append({id, rect, *marked, x.cardinal(id, X11WindowMarkers::inputHeldAtomName) == 1u});
    }
    return found;
}

inline QList<QRect> visibleWindows(const char *role = anyRole)
{
    QList<QRect> rects;
    for (const OurWindow &window : ourWindows(role))
        rects << window.rect;
    return rects;
}

template <typename Predicate>
std::optional<OurWindow> waitForOurWindow(const char *role, Predicate matches, int timeoutMs = 10000)
{
    std::optional<OurWindow> found;
    waitUntil(
        [&] {
            for (const OurWindow &window : ourWindows(role)) {
                if (matches(window))
                    found = window;
            }
            return found.has_value();
        },
        timeoutMs);
    return found;
}

template <typename Predicate>
std::optional<QRect> waitForWindow(const char *role, Predicate matches, int timeoutMs = 10000)
{
    const std::optional<OurWindow> window = waitForOurWindow(
        role, [&](const OurWindow &w) { return matches(w.rect); }, timeoutMs);
    return window ? std::optional(window->rect) : std::nullopt;
}

// The pointer moved to a point of the screen and clicked there.
inline void clickAt(QPoint at)
{
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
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

// Waits until an overlay window covers the rectangle (the primary display by default).
inline bool overlayShown(QRect covering = QRect(0, 0, 1920, 1080))
{
    return waitForWindow("overlay", [&](const QRect &r) { return r == covering; }).has_value();
}

// Waits until an overlay window covers the rectangle and the overlay holds the keyboard and pointer, so that
// keys and drags sent from then on reach it.
inline bool overlayHoldsInput(QRect covering = QRect(0, 0, 1920, 1080))
{
    return waitUntil([&] {
        const QList<OurWindow> overlays = ourWindows("overlay");
        return std::any_of(overlays.cbegin(), overlays.cend(),
                           [&](const OurWindow &w) { return w.rect == covering; }) &&
               std::any_of(overlays.cbegin(), overlays.cend(),
                           [](const OurWindow &w) { return w.inputHeld; });
    });
}

// Waits until a window of ours that matches has stood still for a moment: a panel that rises or grows into
// place has reached it.
template <typename Predicate>
std::optional<QRect> waitForSettledWindow(const char *role, Predicate matches, int timeoutMs = 10000)
{
    constexpr int stillMs = 150;
    std::optional<QRect> last;
    QDeadlineTimer still(stillMs);
    const bool settled = waitUntil(
        [&] {
            std::optional<QRect> now;
            for (const QRect &rect : visibleWindows(role)) {
                if (matches(rect))
                    now = rect;
            }
            if (now != last) {
                last = now;
                still.setRemainingTime(stillMs);
            }
            return last.has_value() && still.hasExpired();
        },
        timeoutMs);
    return settled ? last : std::nullopt;
}

inline QImage screenPixels(const QRect &rect)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height())
        .toImage();
}

// Waits until the screen's pixels in rect have stood still for a moment and, given a picture of them from
// before, differ from it: a page switched, a popup opened or a fade ended has been drawn in full.
inline bool waitForDrawn(const QRect &rect, const std::optional<QImage> &before = std::nullopt,
                         int timeoutMs = 10000)
{
    constexpr int stillMs = 150;
    QImage last = screenPixels(rect);
    QDeadlineTimer still(stillMs);
    return waitUntil(
        [&] {
            const QImage now = screenPixels(rect);
            if (now != last) {
                last = now;
                still.setRemainingTime(stillMs);
            }
            return (!before || last != *before) && still.hasExpired();
        },
        timeoutMs);
}

// Runs act, then waits until the screen's pixels in rect differ from before and have stood still.
template <typename Action> bool waitForRedrawn(const QRect &rect, Action act, int timeoutMs = 10000)
{
    const QImage before = screenPixels(rect);
    act();
    return waitForDrawn(rect, before, timeoutMs);
}

// Clicks the status icon and waits for a window of ours that matches (the menu) to be drawn over what the
// screen showed before: the menu takes the keyboard as it shows, so keys sent from then on reach it. A click
// the tray host did not pass on while the machine is busy is clicked again, as a user would.
template <typename Predicate> std::optional<QRect> openStatusMenu(const QRect &icon, Predicate matches)
{
    const QImage before = screenPixels(QGuiApplication::primaryScreen()->geometry());
    std::optional<QRect> menu;
    for (int attempt = 0; attempt < 3 && !menu; ++attempt) {
        xdotool({QStringLiteral("mousemove"), QString::number(icon.center().x()),
                 QString::number(icon.center().y()), QStringLiteral("click"), QStringLiteral("1")});
        menu = waitForWindow(anyRole, matches, 6000);
    }
    if (!menu || !waitForDrawn(*menu, before.copy(*menu)))
        return std::nullopt;
    return menu;
}

// Waits until a window of ours that matches has the keyboard focus, so that keys sent from then on reach it.
template <typename Predicate>
std::optional<QRect> waitForFocusedWindow(const char *role, Predicate matches, int timeoutMs = 10000)
{
    const std::optional<OurWindow> window = waitForOurWindow(
        role,
        [&](const OurWindow &w) {
            return matches(w.rect) &&
                   run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed() ==
                       QString::number(w.id);
        },
        timeoutMs);
    return window ? std::optional(window->rect) : std::nullopt;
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
        // The program's windows are read back in the fonts the tests were written against.
        m_environment.insert(QStringLiteral("FONTCONFIG_FILE"), testFontConfig());

        m_trayer.start(QStringLiteral("trayer"),
                       {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                        QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                        QStringLiteral("--height"), QStringLiteral("32"), QStringLiteral("--SetDockType"),
                        QStringLiteral("true"), QStringLiteral("--transparent"), QStringLiteral("false")});
        ASSERT_TRUE(m_trayer.waitForStarted()) << "the tray host trayer is missing";
        ASSERT_TRUE(waitUntil([] { return !visibleWindowsOfClass(QStringLiteral("trayer")).isEmpty(); }));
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
        process.setProcessChannelMode(m_quilloChannels);
        process.start(QStringLiteral(QUILLO_BINARY), arguments);
        ASSERT_TRUE(process.waitForStarted());
    }

    // Started and in the tray, so its keys are grabbed.
    std::optional<QRect> startInTray()
    {
        startQuillo(m_quillo, {});
        return waitForWindow(anyRole, [](const QRect &r) { return r.top() < 40 && r.width() <= 48; });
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
    // Separate channels keep the program's log for the test to read.
    QProcess::ProcessChannelMode m_quilloChannels = QProcess::ForwardedErrorChannel;
    QProcess m_trayer;
    QProcess m_quillo;
};

} // namespace quillo::test
