// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings pages as a user meets them: the program in the tray, its settings window brought up by a
// second start, pages picked in the sidebar and controls used with the pointer and keys, and the effect
// checked on the next capture.
#include "app/EndToEndSession.h"
#include "app/PatternWindow.h"
#include "app/ScreenText.h"

#include <QDirIterator>
#include <QJsonObject>

namespace {

using namespace quillo::test;
using SettingsPagesEndToEndTest = EndToEndTest;

// The settings window's X id, waited for: the window manager may name it a moment after it maps.
QString settingsWindowId()
{
    QString id;
    waitUntil([&id] {
        id = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--name"), QStringLiteral("^Quillo Settings$")})
                 .section(u'\n', 0, 0);
        return !id.isEmpty();
    });
    return id;
}

// A click at a point of the settings window (the window manager's frame left out).
void click(QPoint at)
{
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), settingsWindowId(),
             QString::number(at.x()), QString::number(at.y())});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

void drag(QPoint from, QPoint to)
{
    xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y())});
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    xdotool({QStringLiteral("mousemove"), QString::number((from.x() + to.x()) / 2),
             QString::number((from.y() + to.y()) / 2)});
    xdotool({QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())});
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

// Points of the settings window at its first size (820 x 600): the sidebar rows start 12 points down and
// are 30 high; a page starts below the title and padding, its first group's rows 56 (recorders) or 40
// points high; controls sit at the trailing edge, 38 points in.
constexpr int sidebarX = 60;
int sidebarRowY(int index)
{
    return 12 + 15 + 30 * index;
}

// Picks a page in the sidebar and waits until it is drawn. A click the busy machine did not pass on (the
// window just shown, the cards of earlier captures still animating) is clicked again, as a user would; a
// second click on the row picked changes nothing.
bool showPage(const QRect &window, int row)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (waitForRedrawn(
                window, [row] { click(QPoint(sidebarX, sidebarRowY(row))); }, 4000))
            return true;
    }
    return false;
}

class SettingsSession : public SettingsPagesEndToEndTest
{
protected:
    // A second start hands over to the running program, which shows its settings window.
    std::optional<QRect> openSettings()
    {
        QProcess second;
        startQuillo(second, {});
        second.waitForFinished(10000);
        return waitForSettledWindow(anyRole, [](const QRect &r) {
            return r.width() >= 720 && r.width() < 1000 && r.height() >= 520;
        });
    }

    QJsonObject storedSettings() const
    {
        QFile file(m_root.filePath(QStringLiteral("config/Quillo/settings.json")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    QStringList exportedFiles() const { return QDir(exportFolder()).entryList(QDir::Files, QDir::Name); }

    // The records of the captures the history keeps.
    int historyRecords() const
    {
        const QStringList files = filesUnder(m_root.filePath(QStringLiteral("data/Quillo/History")));
        return int(std::count_if(files.cbegin(), files.cend(), [](const QString &file) {
            return file.endsWith(QStringLiteral("/meta.json"));
        }));
    }
};

TEST_F(SettingsSession, ARecordedAreaShortcutTakesAnAreaCapture)
{
    PatternWindow pattern(QRect(0, 40, 1200, 800));
    writeSettings(capturingSettings());
    ASSERT_TRUE(startInTray());
    const std::optional<QRect> window = openSettings();
    ASSERT_TRUE(window);
    ASSERT_TRUE(showPage(*window, 2)) << "Shortcuts";
    // "Capture Area", the second row of the Capture group: the left part of its recorder's capsule.
    click(QPoint(window->width() - 158, 160));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+a")});
    ASSERT_TRUE(waitUntil([this] {
        return storedSettings().contains(QStringLiteral("shortcut_captureArea"));
    })) << "the recorder stored the new keys";
    saveScreenshot(QStringLiteral("settings-e2e-shortcut-recorded.png"));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+a")});
    ASSERT_TRUE(overlayHoldsInput()) << "the new keys open the area selection";
    drag({100, 100}, {500, 400});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    const QStringList files = waitForExports(1);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(exportedImage(files.first()).size(), QSize(400, 300));
}

TEST_F(SettingsSession, JpegChosenOnTheScreenshotsPageMakesTheNextCaptureAJpeg)
{
    writeSettings(capturingSettings());
    ASSERT_TRUE(startInTray());
    const std::optional<QRect> window = openSettings();
    ASSERT_TRUE(window);
    ASSERT_TRUE(showPage(*window, 4)) << "Screenshots";
    // "File format", the first row of the Output group: its popup, then the next entry by key.
    const qsizetype windowsBefore = visibleWindows().size();
    click(QPoint(window->width() - 83, 96));
    ASSERT_TRUE(waitUntil([&] { return visibleWindows().size() > windowsBefore; })) << "no popup";
    xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(waitUntil(
        [this] { return storedSettings().value(QStringLiteral("format")) == QStringLiteral("JPG"); }));
    saveScreenshot(QStringLiteral("settings-e2e-format-jpg.png"));

    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+3")});
    ASSERT_TRUE(waitUntil([this] {
        const QStringList files = exportedFiles();
        return files.size() == 1 && !QImage(QDir(exportFolder()).filePath(files.first())).isNull();
    }));
    const QString name = exportedFiles().first();
    EXPECT_TRUE(name.endsWith(QStringLiteral(".jpg"))) << name.toStdString();
    QFile file(QDir(exportFolder()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(3) == QByteArray("\xFF\xD8\xFF", 3)) << "JPEG data, not just the name";
}

// Reading down the Advanced page with the wheel passes over "Keep captures for": the page scrolls, and the
// history keeps its retention and every capture (before, two notches turned history off and the next Open
// History deleted both captures).
TEST_F(SettingsSession, AWheelOverTheRetentionSliderScrollsThePageAndTheHistoryKeepsItsCaptures)
{
    writeSettings(capturingSettings());
    ASSERT_TRUE(startInTray());
    for (int kept = 1; kept <= 2; ++kept) {
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+3")});
        ASSERT_TRUE(waitUntil([&] { return historyRecords() == kept; }, 20000)) << "capture " << kept;
    }
    const std::optional<QRect> window = openSettings();
    ASSERT_TRUE(window);
    ASSERT_TRUE(showPage(*window, 9)) << "Advanced";
    // Down the page with the wheel over the labels, until the History group shows.
    xdotool({QStringLiteral("mousemove"), QString::number(window->left() + 300),
             QString::number(window->center().y())});
    for (int i = 0; i < 6; ++i)
        xdotool({QStringLiteral("click"), QStringLiteral("5")});
    ASSERT_TRUE(waitForDrawn(*window));
    const std::optional<QPoint> label = waitForText(*window, QStringLiteral("Keep captures for"));
    ASSERT_TRUE(label) << "the retention row";
    // The slider's track at the row's trailing edge (280 points wide, 38 in), above its tick labels: the
    // wheel turned there as a user reading on turns it, towards "Never".
    const QPoint track(window->right() - 38 - 140, label->y() - 6);
    xdotool({QStringLiteral("mousemove"), QString::number(track.x()), QString::number(track.y())});
    for (int i = 0; i < 4; ++i)
        xdotool({QStringLiteral("click"), QStringLiteral("5")});
    ASSERT_TRUE(waitForDrawn(*window));
    saveScreenshot(QStringLiteral("settings-e2e-retention-wheel.png"));

    // The history opens as from the tray, by a later start (opening it prunes what the retention drops).
    QProcess second;
    startQuillo(second, {QStringLiteral("--history")});
    second.waitForFinished(10000);
    const std::optional<QRect> history = waitForSettledWindow(
        anyRole, [&](const QRect &r) { return r != *window && r.width() >= 640 && r.height() >= 400; });
    ASSERT_TRUE(history) << "the history window";
    EXPECT_TRUE(waitForText(*history, QStringLiteral("2 captures"))) << "the footer counts both captures";
    saveScreenshot(QStringLiteral("settings-e2e-retention-history.png"));
    EXPECT_EQ(historyRecords(), 2);
    EXPECT_EQ(storedSettings().value(QStringLiteral("history")).toInt(2), 2) << "the retention is unchanged";
}

} // namespace
