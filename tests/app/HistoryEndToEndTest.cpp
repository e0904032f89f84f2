// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The history's text indexing as a user meets it: the program in the tray, a window showing known text, the
// fullscreen key, and the record of the capture in the history folder; then the Advanced page's switch.
#include "app/EndToEndSession.h"
#include "text/TextRecognizer.h"

#include <QJsonObject>
#include <QPainter>
#include <QRasterWindow>
#include <QTest>

namespace {

using namespace quillo::test;

// A frameless window of this test's own client showing one line of large text.
class TextWindow : public QRasterWindow
{
public:
    TextWindow(const QString &text, const QRect &geometry) : m_text(text)
    {
        setFlags(Qt::Window | Qt::FramelessWindowHint);
        setGeometry(geometry);
        show();
        if (!QTest::qWaitForWindowExposed(this))
            ADD_FAILURE() << "the window never showed";
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect area(QPoint(0, 0), size());
        painter.fillRect(area, Qt::white);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(36);
        painter.setFont(font);
        painter.setPen(QColor(20, 20, 20));
        painter.drawText(area, Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

class HistoryEndToEndTest : public EndToEndTest
{
protected:
    QString historyRoot() const { return m_root.filePath(QStringLiteral("data/Quillo/History")); }

    QList<QJsonObject> records() const
    {
        QList<QJsonObject> found;
        for (const QString &file : filesUnder(historyRoot())) {
            if (!file.endsWith(QStringLiteral("/meta.json")))
                continue;
            QFile meta(file);
            if (meta.open(QIODevice::ReadOnly))
                found << QJsonDocument::fromJson(meta.readAll()).object();
        }
        return found;
    }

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

    // The centre of the first line in the window's pixels that holds label, read as a user reads it.
    static std::optional<QPoint> findLabel(const QRect &window, const QString &label)
    {
        std::optional<QPoint> at;
        waitUntil([&] {
            const QImage shot = screenPixels(window);
            const std::optional<quillo::TextRecognizer::Result> read =
                quillo::TextRecognizer::recognize(shot, false, {}, true);
            for (const quillo::TextRecognizer::Line &line :
                 read ? read->lines : QList<quillo::TextRecognizer::Line>()) {
                if (line.text.contains(label)) {
                    const QPointF centre = line.box.center();
                    at = window.topLeft() +
                         QPoint(int(centre.x() * window.width()), int(centre.y() * window.height()));
                    return true;
                }
            }
            return false;
        });
        return at;
    }

    static void clickAt(QPoint at)
    {
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
    }
};

TEST_F(HistoryEndToEndTest, ACapturedWindowsTextIsKeptAndSwitchingIndexingOffClearsIt)
{
    TextWindow window(QStringLiteral("Quarterly invoice 2024"), QRect(300, 300, 900, 240));
    writeSettings(capturingSettings());
    ASSERT_TRUE(startInTray());
    xdotool({QStringLiteral("mousemove"), QStringLiteral("700"), QStringLiteral("400")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+3")});
    ASSERT_TRUE(waitUntil(
        [&] {
            const QList<QJsonObject> all = records();
            return all.size() == 1 &&
                   all.first()
                       .value(QStringLiteral("text"))
                       .toString()
                       .contains(QStringLiteral("Quarterly invoice 2024")) &&
                   all.first().value(QStringLiteral("textIndexed")).toBool();
        },
        60000))
        << "the record holds the window's text";

    const std::optional<QRect> settings = openSettings();
    ASSERT_TRUE(settings);
    // Advanced, the tenth row of the sidebar (rows 30 points high, 12 down; see the settings pages' test).
    const QPoint advanced = settings->topLeft() + QPoint(60, 12 + 15 + 30 * 9);
    ASSERT_TRUE(waitForRedrawn(*settings, [&] { clickAt(advanced); })) << "the Advanced page";
    // The History group lies below the fold: scroll the page to its end.
    xdotool({QStringLiteral("mousemove"), QString::number(settings->center().x() + 100),
             QString::number(settings->center().y())});
    for (int i = 0; i < 15; ++i)
        xdotool({QStringLiteral("click"), QStringLiteral("5")});
    ASSERT_TRUE(waitForDrawn(*settings));
    saveScreenshot(QStringLiteral("history-e2e-advanced.png"));
    const std::optional<QPoint> label = findLabel(*settings, QStringLiteral("Index text for search"));
    ASSERT_TRUE(label) << "the switch's row";
    // The switch sits at the row's trailing edge, inside the page's margin and scroll bar.
    clickAt(QPoint(settings->right() - 66, label->y()));
    ASSERT_TRUE(waitUntil([&] {
        const QList<QJsonObject> all = records();
        return all.size() == 1 && !all.first().contains(QStringLiteral("text")) &&
               !all.first().contains(QStringLiteral("textIndexed"));
    })) << "switching indexing off clears the record's text";
    saveScreenshot(QStringLiteral("history-e2e-indexing-off.png"));
}

} // namespace
