// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Automatic redaction of a real terminal, as a user meets it: a dark xterm, filling the screen or in a
// window over the desktop, shows a ".env" file and a session's notes (a key in a comment, a bearer token, a
// token inside an address, a private key, a log line), the program in the tray takes a fullscreen capture,
// and the saved file is read back.
#include "app/EndToEndSession.h"
#include "text/TextRecognizer.h"

#include <QRegularExpression>

namespace {

using namespace quillo::test;

struct Setting
{
    QString name; // with its "="
    QString secret;
};

const QList<Setting> settings{
    {QStringLiteral("AWS_ACCESS_KEY_ID="), QStringLiteral("AKIAIOSFODNN7EXAMPLE")},
    {QStringLiteral("OPENAI_API_KEY="), QStringLiteral("sk-proj-4fQx9TbR2mLk8WcVn3YpZs7HdJ1eGuA6")},
    {QStringLiteral("GITHUB_TOKEN="), QStringLiteral("ghp_R7mQ2xKv9LpW4sTn8YbZ3cHd6FjGu1AeN5oI")},
    {QStringLiteral("DB_PASSWORD="), QStringLiteral("Tr0ub4dor-horse-staple")},
    {QStringLiteral("ADMIN_EMAIL="), QStringLiteral("ops.team@example.com")},
};

// A line of the notes and the secrets it shows.
struct NoteLine
{
    QString text;
    QStringList secrets;
};

const QString jwt =
    QStringLiteral("eyJhbGciOiJIUzUxMiJ9.eyJzdWIiOiI3NzMxIn0.eYLTKBzC1AjXUQUjOKmyEMqGvC_WkwNMVwFngo85GYp");
const QString urlToken = QStringLiteral("ghp_omhlNUty2cbzIlih26yypcLw37aSox5DAtgA");
const QList<NoteLine> notes{
    {QStringLiteral("# deploy key AKIAC1MGB74MWSB46Y6V (rotate monthly)"),
     {QStringLiteral("AKIAC1MGB74MWSB46Y6V")}},
    {QStringLiteral("curl -H \"Authorization: Bearer %1\" api.internal/me").arg(jwt), {jwt}},
    {QStringLiteral("git push https://x:%1@git.corp.lan/acme/app.git").arg(urlToken), {urlToken}},
    {QStringLiteral("-----BEGIN RSA PRIVATE KEY-----"), {QStringLiteral("-----BEGIN RSA PRIVATE KEY-----")}},
    {QStringLiteral("22:41:07 charge ok card 4539 1488 0343 6467 for dana.kim@mailbox.org"),
     {QStringLiteral("4539 1488 0343 6467"), QStringLiteral("dana.kim@mailbox.org")}},
};

const QRgb background = qRgb(0x1e, 0x1e, 0x1e);
const QRgb foreground = qRgb(0xd0, 0xd0, 0xd0);

bool isInk(QRgb pixel)
{
    return qGray(pixel) > 120;
}

// The terminal's text cursor: the longest column of its text colour (a glyph's stem is shorter than a whole
// cell), as the rectangle of its top and one cell's height.
QRect cursorCell(const QImage &screen, const QRect &area)
{
    QRect cursor;
    for (int x = area.left(); x <= area.right(); ++x) {
        int run = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            run = screen.pixel(x, y) == foreground ? run + 1 : 0;
            if (run > cursor.height())
                cursor = QRect(x, y - run + 1, 1, run);
        }
    }
    return cursor;
}

// The terminal's own area: the rows and columns of its dark background.
QRect terminalArea(const QImage &screen)
{
    QRect area;
    for (int y = 0; y < screen.height(); y += 2) {
        for (int x = 0; x < screen.width(); x += 2) {
            if (screen.pixel(x, y) == background)
                area |= QRect(x, y, 2, 2);
        }
    }
    return area.intersected(screen.rect());
}

// The first and last columns with ink in a band of rows.
std::pair<int, int> inkColumns(const QImage &screen, const QRect &area, std::pair<int, int> rows)
{
    int left = area.right();
    int right = area.left();
    for (int y = rows.first; y <= rows.second; ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (isInk(screen.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return {left, right};
}

// Ink of before left as it was in after.
int inkLeft(const QImage &before, const QImage &after, const QRect &rect)
{
    int left = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            left += isInk(before.pixel(x, y)) && after.pixel(x, y) == before.pixel(x, y);
    }
    return left;
}

// Whether any run of six characters of secret is read in text, blanks aside.
bool readsAnyPartOf(QString secret, QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    secret.remove(QRegularExpression(QStringLiteral("\\s")));
    for (qsizetype i = 0; i + 6 <= secret.size(); ++i) {
        if (text.contains(secret.mid(i, 6)))
            return true;
    }
    return false;
}

class TerminalRedactionEndToEndTest : public EndToEndTest
{
protected:
    // A user's dark xterm, in the machine's fonts (not the tests' own set), running script.
    static void startTerminal(QProcess &terminal, const QStringList &options, const QString &script)
    {
        terminal.setProcessEnvironment(withMachineFonts(QProcessEnvironment::systemEnvironment()));
        terminal.start(QStringLiteral("xterm"),
                       options + QStringList{QStringLiteral("-bg"), QStringLiteral("#1e1e1e"),
                                             QStringLiteral("-fg"), QStringLiteral("#d0d0d0"),
                                             QStringLiteral("-e"), QStringLiteral("sh"), QStringLiteral("-c"),
                                             script});
    }

    // Waits until the screen stands still with every row drawn: the terminal's cursor on row promptRow of
    // its text. The last screen, the terminal's area and the cursor's cell are left in the arguments.
    bool waitForPrompt(int promptRow, QImage &screen, QRect &area, QRect &cursor)
    {
        const QRect screenRect(0, 0, 1920, 1080);
        const bool ready = waitUntil(
            [&] {
                const QImage shot = screenPixels(screenRect).convertToFormat(QImage::Format_RGB32);
                const bool same = shot == screen;
                screen = shot;
                area = terminalArea(shot);
                cursor = cursorCell(shot, area);
                return same && cursor.height() >= 8 &&
                       cursor.top() - promptRow * cursor.height() >= area.top();
            },
            20000);
        if (!ready)
            ADD_FAILURE() << "the cursor stands at " << cursor.top() << " in " << area.top() << ".."
                          << area.bottom();
        return ready;
    }

    // The file the fullscreen shortcut saves, in RGB32; null when none is saved within a minute.
    QImage savedCapture()
    {
        const QStringList earlier = exported();
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+3")});
        QStringList files;
        if (!waitUntil(
                [&] {
                    files = waitForExports(int(earlier.size()) + 1, 1000);
                    return files.size() > earlier.size();
                },
                60000))
            return {};
        for (const QString &file : files) {
            if (!earlier.contains(file))
                return exportedImage(file).convertToFormat(QImage::Format_RGB32);
        }
        return {};
    }
};

TEST_F(TerminalRedactionEndToEndTest, AFullscreenCaptureOfADarkTerminalKeepsNoSecretReadable)
{
    const QString envFile = m_root.filePath(QStringLiteral(".env"));
    {
        QFile file(envFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (const Setting &setting : settings)
            file.write((setting.name + setting.secret + u'\n').toUtf8());
    }
    const QString notesFile = m_root.filePath(QStringLiteral("notes.txt"));
    {
        QFile file(notesFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (const NoteLine &line : notes)
            file.write((line.text + u'\n').toUtf8());
    }
    // Each line of the screen with the secrets it shows, top to bottom.
    QList<NoteLine> lines{{QStringLiteral("user@host:~/app$ cat .env"), {}}};
    for (const Setting &setting : settings)
        lines.append({setting.name + setting.secret, {setting.secret}});
    lines.append({QStringLiteral("user@host:~/app$ cat notes.txt"), {}});
    lines.append(notes);
    // A coloured desktop around the terminal in a window, as users have: on it, the setting name of a small
    // terminal's address line once read as one word ("ADVINEHAIL").
    run(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#3366cc")});
    QJsonObject preferences = capturingSettings();
    preferences.insert(QStringLiteral("autoRedact"), true);
    writeSettings(preferences);
    ASSERT_TRUE(startInTray());

    const QStringList maximized{QStringLiteral("-maximized")};
    // Wide enough for the longest line, narrower than the screen.
    const QStringList windowed{QStringLiteral("-geometry"), QStringLiteral("140x20+200+200")};
    const struct
    {
        const char *name;
        QStringList font; // none: xterm's own, which falls back to a small bitmap font here
        QStringList placement;
    } fonts[] = {
        {"12 px", {QStringLiteral("-fa"), QStringLiteral("DejaVu Sans Mono:pixelsize=12")}, maximized},
        {"13 px", {QStringLiteral("-fa"), QStringLiteral("DejaVu Sans Mono:pixelsize=13")}, maximized},
        {"11 px", {QStringLiteral("-fa"), QStringLiteral("DejaVu Sans Mono:pixelsize=11")}, maximized},
        {"14 px", {QStringLiteral("-fa"), QStringLiteral("DejaVu Sans Mono:pixelsize=14")}, maximized},
        {"18 px bold",
         {QStringLiteral("-fa"), QStringLiteral("DejaVu Sans Mono:pixelsize=18:bold")},
         maximized},
        {"another monospace face at 14 px",
         {QStringLiteral("-fa"), QStringLiteral("Nimbus Mono PS:pixelsize=14")},
         maximized},
        {"xterm's default font", {}, maximized},
        // In a window, the desktop around it is in the same rows as its lines.
        {"13 px in a window",
         {QStringLiteral("-fa"), QStringLiteral("DejaVu Sans Mono:pixelsize=13")},
         windowed},
        {"xterm's default font in a window", {}, windowed},
    };
    // The lines are printed once the terminal has its full width: a maximised one may still be 80 columns
    // wide when its shell starts, and xterm does not rewrap what it printed before.
    const QString script = QStringLiteral("until [ \"$(tput cols)\" -ge 140 ]; do sleep 0.1; done; "
                                          "printf 'user@host:~/app$ cat .env\\n'; cat '%1'; "
                                          "printf 'user@host:~/app$ cat notes.txt\\n'; cat '%2'; "
                                          "printf 'user@host:~/app$ '; exec sleep 600")
                               .arg(envFile, notesFile);
    for (const auto &font : fonts) {
        SCOPED_TRACE(font.name);
        QProcess terminal;
        startTerminal(terminal, font.placement + font.font, script);
        ASSERT_TRUE(terminal.waitForStarted()) << "xterm is missing";
        QImage before;
        QRect area;
        QRect cursor;
        // Every line drawn, standing still: the cursor stands on the prompt under the lines.
        const int promptLine = int(lines.size());
        ASSERT_TRUE(waitForPrompt(promptLine, before, area, cursor));
        const auto rows = [&](qsizetype line) {
            const int top = cursor.top() - (promptLine - int(line)) * cursor.height();
            return std::pair<int, int>(top, top + cursor.height() - 1);
        };

        const QImage saved = savedCapture();
        ASSERT_EQ(saved.size(), before.size());
        QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR));
        before.save(QStringLiteral(QUILLO_SCREENSHOT_DIR "/terminal-before-") +
                    QString::fromLatin1(font.name).replace(QRegularExpression(QStringLiteral("\\W+")),
                                                           QStringLiteral("-")) +
                    QStringLiteral(".png"));
        saved.save(QStringLiteral(QUILLO_SCREENSHOT_DIR "/terminal-redaction-") +
                   QString::fromLatin1(font.name).replace(QRegularExpression(QStringLiteral("\\W+")),
                                                          QStringLiteral("-")) +
                   QStringLiteral(".png"));

        // Where each secret was drawn: its line's rows, and the columns from its first character on. The
        // cells are as wide as a long line's ink over its characters (the key's, inked at both ends).
        const qsizetype measured = 2;
        const auto [lineLeft, lineRight] = inkColumns(before, area, rows(measured));
        const double cell = double(lineRight - lineLeft + 1) / lines[measured].text.size();
        const std::optional<quillo::TextRecognizer::Result> read =
            quillo::TextRecognizer::recognize(saved, false, {}, true);
        ASSERT_TRUE(read);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            for (const QString &shown : lines[i].secrets) {
                SCOPED_TRACE(shown.toStdString());
                const auto [top, bottom] = rows(i);
                // A third of a cell in: the "=" before it may reach into the cell's edge.
                const qsizetype column = lines[i].text.indexOf(shown);
                const int left = int(lineLeft + (column + 1.0 / 3) * cell);
                const int right = int(lineLeft + (column + shown.size()) * cell);
                const QRect secret(QPoint(left, top), QPoint(right, bottom));
                EXPECT_GT(inkLeft(before, before, secret), 20) << "the secret was drawn there";
                // A mosaic cell's colour may equal a glyph's edge pixel or two by chance; a readable rest is
                // hundreds.
                EXPECT_LE(inkLeft(before, saved, secret), 2) << "no ink of the secret is left";
                EXPECT_FALSE(readsAnyPartOf(shown, read->text)) << read->text.toStdString();
            }
        }
        terminal.kill();
        terminal.waitForFinished();
        ASSERT_TRUE(waitUntil([] { return visibleWindowsOfClass(QStringLiteral("xterm")).isEmpty(); }));
    }
}

// The secrets users still found readable in real terminals (an address after a name in angle brackets and
// inside a log line, a token the terminal wraps onto the next row, a private key's body, the password in a
// database address), in fonts no other test draws, each in a window of 100 columns: none of them reads
// back from the saved file, while the ordinary code and prose around them read as they did before.
TEST_F(TerminalRedactionEndToEndTest, WrappedTokensKeyBodiesAndAddressesStayUnreadableInMoreFonts)
{
    const QString pat = QStringLiteral("github_pat_11AQZ7RDY0kW3nH8qLs2Vb_") +
                        QStringLiteral("p4TmXe9cJr6uFz1GhKa5NwYd8BiOt3SgLv7QmRx2Ck9EjWu4HfDn6ZsPy0Ab5McTr8");
    const QStringList body{
        QStringLiteral("b3BlbnNzaC1rZXktdjEAAAAABG5vbmUAAAAEbm9uZQAAAAAAAAABAAAAMwAAAAtzc2"),
        QStringLiteral("gtZWQyNTUxOQAAACBvK3mTqZ8rWc1YpLx7HdNf2QaUe5GkJs0Vt9RbXy4MwQAAAJg"),
        QStringLiteral("Zx8Kq2mVb7NcT4rYw1LsPd6HfJa9GeUk3QoXi5Bt0MzRn8Wy2Cv7Ej4Ds1Fh==")};
    const QString email = QStringLiteral("maria.lopez@northwind.co.uk");
    const QString logEmail = QStringLiteral("j.doe@mailbox.com");
    const QString password = QStringLiteral("Kx7pQ2vNm9Lw4Rt");
    // Each line and the secrets it shows; the secrets of a wrapped line run onto the row below.
    QList<NoteLine> lines{
        {QStringLiteral("user@host:~/app$ cat notes.txt"), {}},
        {QStringLiteral("window.setTimeout(renderChartV2, 500); // redraw the chart"), {}},
        {QStringLiteral("export GH_TOKEN=") + pat, {pat.mid(11)}},
        {QStringLiteral("Reviewed-by: Maria Lopez <") + email + u'>', {email}},
        {QStringLiteral("if (!isValidUuid(\"3f2a9c1e\")) return res.status(400);"), {}},
        {QStringLiteral("14:02:11 INFO invite sent owner=") + logEmail + QStringLiteral(" plan=team"),
         {logEmail}},
        {QStringLiteral("DATABASE_URL=postgres://app:") + password + QStringLiteral("@db.internal/app"),
         {password}},
        {QStringLiteral("-----BEGIN OPENSSH PRIVATE KEY-----"), {}},
    };
    for (const QString &row : body)
        lines.append({row, {row}});
    lines.append({QStringLiteral("-----END OPENSSH PRIVATE KEY-----"), {}});
    lines.append({QStringLiteral("The build passed on every platform; see the README for details."), {}});
    const QString notesFile = m_root.filePath(QStringLiteral("notes.txt"));
    {
        QFile file(notesFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (const NoteLine &line : lines.mid(1))
            file.write((line.text + u'\n').toUtf8());
    }
    constexpr int columns = 100;
    const auto rowsOf = [](const QString &text) { return int((text.size() + columns - 1) / columns); };
    int rowsPrinted = 0; // the rows above the last prompt
    for (const NoteLine &line : lines)
        rowsPrinted += rowsOf(line.text);
    ASSERT_GT(QStringLiteral("export GH_TOKEN=").size() + pat.size(), columns) << "the token wraps";

    run(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#3366cc")});
    QJsonObject preferences = capturingSettings();
    preferences.insert(QStringLiteral("autoRedact"), true);
    writeSettings(preferences);
    ASSERT_TRUE(startInTray());

    const struct
    {
        const char *name;
        QStringList font;
    } fonts[] = {
        {"Noto Sans Mono 12 px", {QStringLiteral("-fa"), QStringLiteral("Noto Sans Mono:pixelsize=12")}},
        {"the 8x13 bitmap font", {QStringLiteral("-fn"), QStringLiteral("8x13")}},
        {"the 10x20 bitmap font", {QStringLiteral("-fn"), QStringLiteral("10x20")}},
    };
    const QString script = QStringLiteral("until [ \"$(tput cols)\" -ge %1 ]; do sleep 0.1; done; "
                                          "printf 'user@host:~/app$ cat notes.txt\\n'; cat '%2'; "
                                          "printf 'user@host:~/app$ '; exec sleep 600")
                               .arg(columns)
                               .arg(notesFile);
    for (const auto &font : fonts) {
        SCOPED_TRACE(font.name);
        QProcess terminal;
        startTerminal(terminal,
                      QStringList{QStringLiteral("-geometry"), QStringLiteral("%1x32+40+40").arg(columns)} +
                          font.font,
                      script);
        ASSERT_TRUE(terminal.waitForStarted()) << "xterm is missing";
        QImage before;
        QRect area;
        QRect cursor;
        // Every row drawn, standing still: the cursor stands on the prompt under them.
        ASSERT_TRUE(waitForPrompt(rowsPrinted, before, area, cursor));

        const QImage saved = savedCapture();
        ASSERT_EQ(saved.size(), before.size());
        const QString shotName = QString::fromLatin1(font.name).replace(
            QRegularExpression(QStringLiteral("\\W+")), QStringLiteral("-"));
        QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR));
        before.save(QStringLiteral(QUILLO_SCREENSHOT_DIR "/terminal-covers-before-") + shotName +
                    QStringLiteral(".png"));
        saved.save(QStringLiteral(QUILLO_SCREENSHOT_DIR "/terminal-covers-") + shotName +
                   QStringLiteral(".png"));

        const std::optional<quillo::TextRecognizer::Result> readBefore =
            quillo::TextRecognizer::recognize(before, false, {}, true);
        const std::optional<quillo::TextRecognizer::Result> readAfter =
            quillo::TextRecognizer::recognize(saved, false, {}, true);
        ASSERT_TRUE(readBefore && readAfter);
        int legible = 0;
        int shownSecrets = 0;
        for (const NoteLine &line : lines) {
            for (const QString &shown : line.secrets) {
                SCOPED_TRACE(shown.toStdString());
                ++shownSecrets;
                legible += readsAnyPartOf(shown, readBefore->text);
                EXPECT_FALSE(readsAnyPartOf(shown, readAfter->text)) << readAfter->text.toStdString();
            }
        }
        EXPECT_GE(2 * legible, shownSecrets)
            << "most secrets were readable before: " << readBefore->text.toStdString();
        // No cover on the ordinary lines of code and prose (the key's own header and footer lines aside):
        // their ink is as it was, but for the tips of a few descenders that reach into a covered row below (a
        // terminal sets its rows with no gap); a covered word is a tenth of a line's ink and more.
        for (qsizetype i = 0, row = 0; i < lines.size(); row += rowsOf(lines[i].text), ++i) {
            if (!lines[i].secrets.isEmpty() || lines[i].text.startsWith(u'-'))
                continue;
            SCOPED_TRACE(lines[i].text.toStdString());
            const int top = cursor.top() - (rowsPrinted - int(row)) * cursor.height();
            const QRect rect(area.left(), top, area.width(), cursor.height());
            EXPECT_GE(inkLeft(before, saved, rect), 0.97 * inkLeft(before, before, rect));
        }
        terminal.kill();
        terminal.waitForFinished();
        ASSERT_TRUE(waitUntil([] { return visibleWindowsOfClass(QStringLiteral("xterm")).isEmpty(); }));
    }
}

} // namespace
