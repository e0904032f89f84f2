// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Capture Text, Translate Text and automatic redaction as a user meets them: the program in the tray, a
// window of this test showing known text or a code, the menu or a key, a drag over the window, and what lands
// on the clipboard, in a window or in the export folder.
#include "app/EndToEndSession.h"
#include "app/PictureWindow.h"
#include "text/TextRecognizer.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRasterWindow>
#include <QTest>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

namespace {

using namespace quillo::test;
using TextEndToEndTest = EndToEndTest;

QString clipboardText()
{
    return run(QStringLiteral("xclip"),
               {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                QStringLiteral("UTF8_STRING"), QStringLiteral("-o")});
}

// Opens the status menu and clicks the row whose text holds label, found by reading the menu on the screen
// as a user would: the rows depend on what the session offers, so their count is not fixed.
bool chooseFromStatusMenu(const QRect &icon, const QString &label)
{
    xdotool({QStringLiteral("mousemove"), QString::number(icon.center().x()),
             QString::number(icon.center().y()), QStringLiteral("click"), QStringLiteral("1")});
    const std::optional<QRect> menu =
        waitForWindow(anyRole, [](const QRect &r) { return r.height() >= 400; });
    if (!menu)
        return false;
    std::optional<QPoint> row;
    // Read again until the menu has finished drawing.
    waitUntil(
        [&] {
            const QImage shot = QGuiApplication::primaryScreen()
                                    ->grabWindow(0, menu->x(), menu->y(), menu->width(), menu->height())
                                    .toImage();
            const std::optional<quillo::TextRecognizer::Result> read =
                quillo::TextRecognizer::recognize(shot, false, {}, true);
            if (!read)
                return false;
            for (const quillo::TextRecognizer::Line &line : read->lines) {
                if (line.text.contains(label)) {
                    const QPointF centre = line.box.center();
                    row = menu->topLeft() +
                          QPoint(int(centre.x() * menu->width()), int(centre.y() * menu->height()));
                    return true;
                }
            }
            return false;
        },
        10000);
    if (!row)
        return false;
    xdotool({QStringLiteral("mousemove"), QString::number(row->x()), QString::number(row->y())});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    return true;
}

// The toast at the bottom of the display, centred.
bool isToast(const QRect &r)
{
    return r.bottom() > 900 && r.height() < 200 && std::abs(r.center().x() - 960) < 50;
}

bool toastShown()
{
    return waitForWindow(anyRole, isToast).has_value();
}

TEST_F(TextEndToEndTest, CaptureTextFromTheMenuCopiesTheWindowsText)
{
    const PictureWindow window(textPicture(QSize(520, 160), {{QStringLiteral("Quarterly report"), {30, 60}},
                                                             {QStringLiteral("Meeting at noon"), {30, 120}}}),
                               QPoint(500, 300));
    writeSettings(capturingSettings());
    const std::optional<QRect> icon = startInTray();
    ASSERT_TRUE(icon);
    run(QStringLiteral("xclip"),
        {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("/dev/null")});
    ASSERT_TRUE(chooseFromStatusMenu(*icon, QStringLiteral("Capture Text")));
    ASSERT_TRUE(overlayHoldsInput());
    drag({505, 305}, {1015, 455});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_TRUE(waitUntil(
        [] { return clipboardText() == QStringLiteral("Quarterly report\nMeeting at noon"); }, 20000))
        << clipboardText().toStdString();
    EXPECT_TRUE(toastShown());
    EXPECT_TRUE(waitForSettledWindow(anyRole, isToast)) << "the toast never came to rest";
    saveScreenshot(QStringLiteral("capture-text-toast.png"));
}

TEST_F(TextEndToEndTest, TranslateTextFromTheMenuOpensTheSpanishTranslation)
{
    const PictureWindow window(
        textPicture(QSize(560, 100),
                    {{QStringLiteral("The house is big and the garden is green."), {30, 60}}}),
        QPoint(500, 300));
    QJsonObject settings = capturingSettings();
    settings.insert(QStringLiteral("translateTo"), QStringLiteral("es"));
    writeSettings(settings);
    const std::optional<QRect> icon = startInTray();
    ASSERT_TRUE(icon);
    run(QStringLiteral("xclip"),
        {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("/dev/null")});
    ASSERT_TRUE(chooseFromStatusMenu(*icon, QStringLiteral("Translate Text")));
    ASSERT_TRUE(overlayHoldsInput());
    drag({505, 305}, {1055, 395});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    const std::optional<QRect> translate = waitForWindow(
        anyRole, [](const QRect &r) { return r.size() == QSize(560, 460); }, 20000);
    ASSERT_TRUE(translate) << "the Translate window did not open";
    // Copy Translation works only once the whole translation is there; its key puts it on the clipboard.
    const QString spanish = QStringLiteral("La casa es grande y el jardín es verde.");
    xdotool({QStringLiteral("mousemove"), QString::number(translate->center().x()),
             QString::number(translate->top() + 80), QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(waitUntil(
        [&] {
            xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+c")});
            return clipboardText() == spanish;
        },
        30000))
        << clipboardText().toStdString();
    EXPECT_TRUE(exported().isEmpty()) << "nothing is saved";
    saveScreenshot(QStringLiteral("translate-window.png"));
}

TEST_F(TextEndToEndTest, CaptureTextOverAQrCodeCopiesItsPayload)
{
    const QString payload = QStringLiteral("https://example.org/quillo?ticket=42");
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
    writer.setMargin(4);
    const ZXing::BitMatrix matrix = writer.encode(payload.toStdString(), 1, 1);
    QImage code(matrix.width(), matrix.height(), QImage::Format_RGB32);
    for (int y = 0; y < matrix.height(); ++y) {
        for (int x = 0; x < matrix.width(); ++x)
            code.setPixel(x, y, matrix.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    const PictureWindow window(code.scaled(code.size() * 8), QPoint(700, 300));
    QJsonObject settings = capturingSettings();
    settings.insert(QStringLiteral("shortcut_captureText"), QStringLiteral("Ctrl+Shift+8"));
    writeSettings(settings);
    ASSERT_TRUE(startInTray());
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+8")});
    ASSERT_TRUE(overlayHoldsInput());
    drag({680, 280}, {700 + window.width() + 20, 300 + window.height() + 20});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_TRUE(waitUntil([&] { return clipboardText() == payload; }, 20000))
        << clipboardText().toStdString();
    EXPECT_TRUE(toastShown());
    EXPECT_TRUE(waitForSettledWindow(anyRole, isToast)) << "the toast never came to rest";
    saveScreenshot(QStringLiteral("capture-text-qr-toast.png"));
    EXPECT_TRUE(exported().isEmpty()) << "nothing is saved";
}

TEST_F(TextEndToEndTest, AutomaticRedactionCoversAnAddressInAFullscreenCapture)
{
    const QPoint at(400, 300);
    const QString address = QStringLiteral("jane.doe@example.com");
    const QImage picture =
        textPicture(QSize(640, 160), {{QStringLiteral("Mail ") + address, {30, 60}},
                                      {QStringLiteral("Opening hours all week"), {30, 120}}});
    const PictureWindow window(picture, at);
    QJsonObject settings = capturingSettings();
    settings.insert(QStringLiteral("autoRedact"), true);
    writeSettings(settings);
    ASSERT_TRUE(startInTray());
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+3")});
    const QStringList files = waitForExports(1, 30000);
    ASSERT_EQ(files.size(), 1);
    const QImage saved = exportedImage(files.first()).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(saved.size(), QSize(1920, 1080));
    const QImage shown = saved.copy(QRect(at, picture.size()));
    QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR));
    shown.save(QStringLiteral(QUILLO_SCREENSHOT_DIR "/auto-redaction-window.png"));
    const QFontMetrics metrics(sans(20));
    const QRect box(30 + metrics.horizontalAdvance(QStringLiteral("Mail ")), 60 - metrics.ascent(),
                    metrics.horizontalAdvance(address), metrics.ascent() + metrics.descent());
    int ink = 0;
    int survived = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (qGray(picture.pixel(x, y)) < 100) {
                ++ink;
                survived += shown.pixel(x, y) == picture.pixel(x, y);
            }
        }
    }
    EXPECT_GT(ink, 100) << "the address was drawn";
    EXPECT_EQ(survived, 0) << "no pixel of the address's ink is left";
    int changed = 0;
    for (int y = 90; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            changed += shown.pixel(x, y) != picture.pixel(x, y);
    }
    EXPECT_EQ(changed, 0) << "the rest of the window is as it was";
    EXPECT_TRUE(toastShown()) << "the toast names what was hidden";
    saveScreenshot(QStringLiteral("auto-redaction-toast.png"));
}

} // namespace
