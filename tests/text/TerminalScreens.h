// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Terminal screens for the secret covers: a grid of cells in a monospace or bitmap font, lines wrapped at
// the terminal's last column as a terminal wraps them, each secret's cells known. Shared by the screen
// tests and the recall bench, which draws its screens at random.
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace quillo::test {

// A font loaded from its file for the run: the tests' own font set hides every family but a few.
struct TerminalFont
{
    QString name;
    QString file;
    int pixelSize = 12;
    bool bitmap = false; // drawn without smoothing, as the X server draws it
};

struct TerminalScheme
{
    QString name;
    QColor ink;
    QColor paper;
};

// One secret on a screen: its text, the part of it that tells no secret (an issuer's prefix, a web token's
// header), and its cells in pixels, one rectangle per row it runs on.
struct ShownSecret
{
    QString kind;
    QString text;
    qsizetype publicPrefix = 0;
    QList<QRect> cells;
};

// A line as printed, and where in it each of its secrets stands.
struct PrintedLine
{
    QString text;
    QList<std::pair<QString, QString>> secrets; // kind, text (which appears in the line once)
    QList<qsizetype> publicPrefixes;
};

struct TerminalScreen
{
    QImage image;
    QList<ShownSecret> secrets;
    QStringList rows;
};

// The family of a font's file, loaded once; empty when it cannot be loaded.
inline QString familyOf(const TerminalFont &font)
{
    static QHash<QString, QString> loaded;
    if (!loaded.contains(font.file)) {
        const int id = QFontDatabase::addApplicationFont(font.file);
        loaded.insert(font.file, id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0));
    }
    return loaded.value(font.file);
}

inline QFont terminalFont(const TerminalFont &font)
{
    QFont result(familyOf(font));
    result.setPixelSize(font.pixelSize);
    result.setStyleHint(QFont::Monospace);
    if (font.bitmap)
        result.setStyleStrategy(QFont::NoAntialias);
    return result;
}

// The fonts of the tests: each family a terminal user meets, two of them bitmap fonts.
inline QList<TerminalFont> terminalFonts()
{
    const QString fonts = QStringLiteral("/usr/share/fonts/");
    return {
        {QStringLiteral("Liberation Mono 12"),
         fonts + QStringLiteral("truetype/liberation/LiberationMono-Regular.ttf"), 12},
        {QStringLiteral("Noto Mono 15"), fonts + QStringLiteral("truetype/noto/NotoMono-Regular.ttf"), 15},
        {QStringLiteral("Hack 13"), fonts + QStringLiteral("truetype/hack/Hack-Regular.ttf"), 13},
        {QStringLiteral("Inconsolata 16"), fonts + QStringLiteral("truetype/inconsolata/Inconsolata.otf"),
         16},
        {QStringLiteral("Hack 11"), fonts + QStringLiteral("truetype/hack/Hack-Regular.ttf"), 11},
        {QStringLiteral("9x15 bitmap"), fonts + QStringLiteral("X11/misc/9x15.pcf.gz"), 15, true},
        {QStringLiteral("7x14 bitmap"), fonts + QStringLiteral("X11/misc/7x14.pcf.gz"), 14, true}};
}

inline QList<TerminalScheme> terminalSchemes()
{
    return {{QStringLiteral("dark"), QColor(208, 208, 208), QColor(30, 30, 30)},
            {QStringLiteral("light"), QColor(30, 30, 30), QColor(255, 255, 255)},
            {QStringLiteral("low contrast"), QColor(120, 124, 128), QColor(214, 216, 218)},
            {QStringLiteral("green on black"), QColor(64, 200, 64), QColor(0, 0, 0)},
            {QStringLiteral("solarized"), QColor(147, 161, 161), QColor(0, 43, 54)}};
}

// Prints lines into a terminal of columns x rows cells (a 2 px border around them, as xterm's), wrapping
// each at the last column; lines past the last row are dropped.
inline TerminalScreen printTerminal(const QList<PrintedLine> &lines, const TerminalFont &font,
                                    const TerminalScheme &scheme, int columns, int rows)
{
    const QFont qfont = terminalFont(font);
    const QFontMetrics metrics(qfont);
    const int advance = metrics.horizontalAdvance(QLatin1Char('M'));
    const int pitch = metrics.height();
    constexpr int border = 2;
    TerminalScreen screen;
    screen.image = QImage(columns * advance + 2 * border, rows * pitch + 2 * border, QImage::Format_RGB32);
    screen.image.fill(scheme.paper);
    QPainter painter(&screen.image);
    painter.setFont(qfont);
    painter.setPen(scheme.ink);
    int row = 0;
    for (const PrintedLine &line : lines) {
        const int first = row;
        for (qsizetype at = 0; at < std::max<qsizetype>(1, line.text.size()) && row < rows; at += columns) {
            const QString part = line.text.mid(at, columns);
            screen.rows << part;
            // Cell by cell, so that the grid holds whatever the font's own advances are.
            for (qsizetype c = 0; c < part.size(); ++c)
                painter.drawText(QPoint(border + int(c) * advance, border + row * pitch + metrics.ascent()),
                                 QString(part.at(c)));
            ++row;
        }
        for (qsizetype s = 0; s < line.secrets.size(); ++s) {
            const auto &[kind, text] = line.secrets[s];
            ShownSecret shown{kind, text, line.publicPrefixes.value(s), {}};
            const qsizetype from = line.text.indexOf(text);
            for (qsizetype i = from; i < from + text.size();) {
                const qsizetype r = i / columns;
                const qsizetype end = std::min(from + text.size(), (r + 1) * columns);
                if (first + r < rows)
                    shown.cells.append(QRect(border + int(i % columns) * advance,
                                             border + int(first + r) * pitch, int(end - i) * advance, pitch));
                i = end;
            }
            if (!shown.cells.isEmpty())
                screen.secrets.append(shown);
        }
        if (row >= rows)
            break;
    }
    return screen;
}

// Whether text reads six characters in a row of what a secret tells (its public prefix aside), blanks aside.
inline bool readsSecret(const ShownSecret &secret, QString text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s"));
    text.remove(blanks);
    QString told = secret.text.mid(secret.publicPrefix);
    told.remove(blanks);
    for (qsizetype i = 0; i + 6 <= told.size(); ++i) {
        if (text.contains(told.mid(i, 6)))
            return true;
    }
    return false;
}

// Pixels of the secret's ink (away from the paper) still as they were.
inline int inkLeft(const TerminalScreen &screen, const QImage &after, const TerminalScheme &scheme,
                   const ShownSecret &secret)
{
    const int paper = qGray(scheme.paper.rgb());
    const int threshold = std::abs(qGray(scheme.ink.rgb()) - paper) / 2;
    int left = 0;
    for (const QRect &cells : secret.cells) {
        for (int y = cells.top(); y <= cells.bottom(); ++y) {
            for (int x = cells.left(); x <= cells.right(); ++x) {
                const QRgb pixel = screen.image.pixel(x, y);
                left += std::abs(qGray(pixel) - paper) > threshold && after.pixel(x, y) == pixel;
            }
        }
    }
    return left;
}

// Random secrets of every shape the detector knows, as they appear in a terminal.
class SecretMaker
{
public:
    explicit SecretMaker(quint32 seed) : m_random(seed) {}

    QString chars(int count, QStringView alphabet)
    {
        QString text;
        for (int i = 0; i < count; ++i)
            text += alphabet.at(m_random.bounded(int(alphabet.size())));
        return text;
    }
    QString alnum(int count)
    {
        return chars(count, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    }
    QString upperDigits(int count) { return chars(count, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ234567"); }
    QString lower(int count) { return chars(count, u"abcdefghijklmnopqrstuvwxyz"); }
    QString digits(int count) { return chars(count, u"0123456789"); }
    QString base64(int count)
    {
        return chars(count, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    }
    int bounded(int high) { return m_random.bounded(high); }

    QString card()
    {
        QString number = QStringLiteral("4") + digits(14);
        int sum = 0;
        for (qsizetype i = 0; i < number.size(); ++i) {
            int d = number.at(number.size() - 1 - i).digitValue();
            if (i % 2 == 0)
                d = d * 2 > 9 ? d * 2 - 9 : d * 2;
            sum += d;
        }
        number += QString::number((10 - sum % 10) % 10);
        return number.mid(0, 4) + u' ' + number.mid(4, 4) + u' ' + number.mid(8, 4) + u' ' + number.mid(12);
    }

    // Lines that show one secret each of the kind named; the key block's body lines are one secret each.
    QList<PrintedLine> linesOf(const QString &kind)
    {
        const auto one = [](QString text, QString k, QString secret, qsizetype prefix = 0) {
            return QList<PrintedLine>{{std::move(text), {{std::move(k), std::move(secret)}}, {prefix}}};
        };
        if (kind == u"AWS key") {
            const QString key = QStringLiteral("AKIA") + upperDigits(16);
            return one(QStringLiteral("AWS_ACCESS_KEY_ID=") + key, kind, key, 4);
        }
        if (kind == u"API key") {
            const QString key =
                bounded(2) ? QStringLiteral("sk_live_") + alnum(24) : QStringLiteral("sk-proj-") + alnum(40);
            return one(QStringLiteral("STRIPE_KEY=") + key, kind, key, 8);
        }
        if (kind == u"GitHub token") {
            const QString key = QStringLiteral("ghp_") + alnum(36);
            return one(QStringLiteral("git remote set-url origin https://") + key +
                           QStringLiteral("@github.com/a/b"),
                       kind, key, 4);
        }
        if (kind == u"Wrapped token") {
            // 93 characters: wider than most terminals' columns left after the prompt.
            const QString key = QStringLiteral("github_pat_") + alnum(22) + u'_' + alnum(59);
            return one(QStringLiteral("$ export GH_TOKEN=") + key, kind, key, 11);
        }
        if (kind == u"Slack token") {
            const QString key = QStringLiteral("xoxb-") + digits(12) + u'-' + digits(13) + u'-' + alnum(24);
            return one(QStringLiteral("slack: ") + key, kind, key, 5);
        }
        if (kind == u"Google key") {
            const QString key = QStringLiteral("AIza") + alnum(35);
            return one(QStringLiteral("maps key ") + key + QStringLiteral(" (prod)"), kind, key, 4);
        }
        if (kind == u"JWT") {
            const QString header = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.");
            const QString token = header + QStringLiteral("eyJ") + alnum(30) + u'.' + alnum(43);
            return one(QStringLiteral("curl -H \"Authorization: Bearer ") + token +
                           QStringLiteral("\" api/me"),
                       kind, token, header.size());
        }
        if (kind == u"Secret") {
            const QString value = lower(5) + digits(2) + u'-' + lower(6) + u'-' + lower(5);
            return one(QStringLiteral("DB_PASSWORD=") + value, kind, value);
        }
        if (kind == u"Token") {
            const QString hex = chars(40, u"0123456789abcdef");
            return one(QStringLiteral("commit token ") + hex, kind, hex);
        }
        if (kind == u"Email in angle brackets") {
            const QString address = lower(5) + u'.' + lower(6) + u'@' + lower(7) + QStringLiteral(".co.uk");
            return one(QStringLiteral("Author: Dana Kim <") + address + u'>', kind, address);
        }
        if (kind == u"Email in a log line") {
            const QString address = lower(1) + u'.' + lower(5) + u'@' + lower(4) + QStringLiteral(".com");
            return one(QStringLiteral("12:04:51 INFO user created owner=") + address +
                           QStringLiteral(" plan=pro"),
                       kind, address);
        }
        if (kind == u"Address with a password") {
            const QString password = alnum(14);
            return one(QStringLiteral("DATABASE_URL=postgres://app:") + password + QStringLiteral("@db.") +
                           lower(6) + QStringLiteral(".internal/app"),
                       kind, password);
        }
        if (kind == u"Phone") {
            const QString phone = QStringLiteral("+1 415 ") + digits(3) + u' ' + digits(4);
            return one(QStringLiteral("call ") + phone + QStringLiteral(" on failure"), kind, phone);
        }
        if (kind == u"Card") {
            const QString number = card();
            return one(QStringLiteral("charge ok card ") + number, kind, number);
        }
        if (kind == u"IP address") {
            const QString ip = QStringLiteral("10.%1.%2.%3")
                                   .arg(10 + bounded(240))
                                   .arg(10 + bounded(240))
                                   .arg(10 + bounded(240));
            return one(QStringLiteral("ssh deploy@") + ip, kind, ip);
        }
        if (kind == u"SSN") {
            const QString ssn =
                QStringLiteral("%1-%2-%3").arg(digits(3), digits(2), digits(4)).replace(0, 1, u'5');
            return one(QStringLiteral("ssn on file: ") + ssn, kind, ssn);
        }
        if (kind == u"Key block") {
            QList<PrintedLine> block{{QStringLiteral("-----BEGIN OPENSSH PRIVATE KEY-----"), {}, {}}};
            const int body = 3 + bounded(3);
            for (int i = 0; i < body; ++i) {
                const QString line = base64(i + 1 < body ? 64 : 20 + bounded(40));
                block.append({line, {{kind, line}}, {0}});
            }
            block.append({QStringLiteral("-----END OPENSSH PRIVATE KEY-----"), {}, {}});
            return block;
        }
        return {};
    }

    static QStringList kinds()
    {
        return {QStringLiteral("AWS key"),
                QStringLiteral("API key"),
                QStringLiteral("GitHub token"),
                QStringLiteral("Wrapped token"),
                QStringLiteral("Slack token"),
                QStringLiteral("Google key"),
                QStringLiteral("JWT"),
                QStringLiteral("Secret"),
                QStringLiteral("Token"),
                QStringLiteral("Email in angle brackets"),
                QStringLiteral("Email in a log line"),
                QStringLiteral("Address with a password"),
                QStringLiteral("Phone"),
                QStringLiteral("Card"),
                QStringLiteral("IP address"),
                QStringLiteral("SSN"),
                QStringLiteral("Key block")};
    }

private:
    QRandomGenerator m_random;
};

// Ordinary lines between the secrets: prompts, listings, code.
inline QList<PrintedLine> ordinaryLines()
{
    return {{QStringLiteral("user@host:~/app$ ls -la src"), {}, {}},
            {QStringLiteral("drwxr-xr-x  4 user user  4096 Mar  3 10:12 include"), {}, {}},
            {QStringLiteral("const total = items.reduce((sum, item) => sum + item.price, 0);"), {}, {}},
            {QStringLiteral("user@host:~/app$ git status --short"), {}, {}}};
}

} // namespace quillo::test
