// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Covers over secrets in terminals the recogniser reads badly: fonts, sizes and colours users have, tokens
// the terminal wraps onto the next row, addresses inside other text, and private key blocks. Each screen goes
// through automatic redaction's own scan and mosaic, and is read back.
#include "text/TerminalScreens.h"

#include "text/Redaction.h"
#include "text/TextEngine.h"
#include "text/TextRecognizer.h"

#include <gtest/gtest.h>

namespace quillo {
namespace {

using test::PrintedLine;
using test::TerminalFont;
using test::TerminalScheme;

struct CoverCase
{
    const char *font; // a name of test::terminalFonts()
    const char *scheme;
};

// The screens users sent: each font with the colours it was seen in.
const CoverCase coverCases[] = {
    {"Liberation Mono 12", "dark"}, {"Noto Mono 15", "light"},     {"Hack 13", "low contrast"},
    {"Inconsolata 16", "dark"},     {"Hack 11", "green on black"}, {"9x15 bitmap", "dark"},
    {"7x14 bitmap", "light"},
};

template <typename T> T named(const QList<T> &items, const char *name)
{
    for (const T &item : items) {
        if (item.name == QLatin1String(name))
            return item;
    }
    ADD_FAILURE() << "no " << name;
    return {};
}

// Redacts the screen as automatic redaction does and reads it back: no secret is readable (nor, with
// inkToo, is any of its ink left), and the two ordinary lines at the top keep every pixel.
void expectSecretsHidden(const test::TerminalScreen &screen, const TerminalFont &font,
                         const TerminalScheme &scheme, bool inkToo)
{
    const Redaction::Settings settings{SecretDetector::Categories::fromInt(63), false};
    const std::optional<QImage> redacted =
        Redaction::pixelateMatches(Redaction::regionsIn(screen.image, settings), screen.image);
    ASSERT_TRUE(redacted);
    const std::optional<TextRecognizer::Result> read = TextRecognizer::recognize(*redacted, false, {}, true);
    ASSERT_TRUE(read);
    for (const test::ShownSecret &secret : screen.secrets) {
        SCOPED_TRACE(secret.kind.toStdString() + ": " + secret.text.toStdString());
        // A mosaic cell's colour may equal a glyph's edge pixel or two by chance; a readable rest is
        // hundreds.
        if (inkToo) {
            EXPECT_LE(test::inkLeft(screen, *redacted, scheme, secret), 2)
                << screen.rows.join(u'|').toStdString();
        }
        EXPECT_FALSE(test::readsSecret(secret, read->text)) << read->text.toStdString();
    }
    const int top = 2 + 2 * QFontMetrics(test::terminalFont(font)).height();
    EXPECT_TRUE(redacted->copy(0, 0, redacted->width(), top).convertToFormat(QImage::Format_RGB32) ==
                screen.image.copy(0, 0, screen.image.width(), top));
}

TEST(SecretCovers, WrappedTokensAddressesAndKeyBlocksAreHiddenWholeInEveryFont)
{
    for (const CoverCase &c : coverCases) {
        const TerminalFont font = named(test::terminalFonts(), c.font);
        const TerminalScheme scheme = named(test::terminalSchemes(), c.scheme);
        SCOPED_TRACE(testing::Message() << c.font << ", " << c.scheme);
        ASSERT_FALSE(test::familyOf(font).isEmpty());
        test::SecretMaker maker(93);
        QList<PrintedLine> lines = test::ordinaryLines().mid(0, 2);
        lines.append({QString(), {}, {}});
        for (const char *kind : {"Wrapped token", "Email in angle brackets", "Email in a log line",
                                 "Address with a password", "Key block"}) {
            lines.append(maker.linesOf(QString::fromLatin1(kind)));
            lines.append(test::ordinaryLines().at(3));
        }
        // 100 columns: the 93-character token runs onto the next row for a few characters, past its prompt.
        const test::TerminalScreen screen = test::printTerminal(lines, font, scheme, 100, 30);
        expectSecretsHidden(screen, font, scheme, true);
    }
}

// Numbers, digests and bracketed addresses in the sizes and colours the recogniser misreads them in at
// detection (a digit read as a look-alike letter or sign, one lost, a digest broken at a blank): each is
// hidden, and the ordinary lines around them keep their pixels.
TEST(SecretCovers, NumbersDigestsAndAddressesInSmallOrFaintTextAreHidden)
{
    const QString fonts = QStringLiteral("/usr/share/fonts/");
    const struct
    {
        TerminalFont font;
        const char *scheme;
    } cases[] = {
        {{QStringLiteral("Hack 10"), fonts + QStringLiteral("truetype/hack/Hack-Regular.ttf"), 10}, "dark"},
        {{QStringLiteral("Noto Mono 11"), fonts + QStringLiteral("truetype/noto/NotoMono-Regular.ttf"), 11},
         "light"},
        {{QStringLiteral("Noto Sans Mono 12"),
          fonts + QStringLiteral("truetype/noto/NotoSansMono-Regular.ttf"), 12},
         "low contrast"},
        {{QStringLiteral("DejaVu Sans Mono 14"), fonts + QStringLiteral("truetype/dejavu/DejaVuSansMono.ttf"),
          14},
         "low contrast"},
        {{QStringLiteral("9x15 bitmap"), fonts + QStringLiteral("X11/misc/9x15.pcf.gz"), 15, true},
         "solarized"},
        {{QStringLiteral("7x14 bitmap"), fonts + QStringLiteral("X11/misc/7x14.pcf.gz"), 14, true},
         "low contrast"},
    };
    for (const auto &c : cases) {
        const TerminalScheme scheme = named(test::terminalSchemes(), c.scheme);
        SCOPED_TRACE(testing::Message() << c.font.name.toStdString() << ", " << c.scheme);
        ASSERT_FALSE(test::familyOf(c.font).isEmpty());
        test::SecretMaker maker(93);
        QList<PrintedLine> lines = test::ordinaryLines().mid(0, 2);
        lines.append({QString(), {}, {}});
        for (const char *kind : {"Token", "IP address", "SSN", "Phone", "Card", "Email in angle brackets"}) {
            lines.append(maker.linesOf(QString::fromLatin1(kind)));
            lines.append(test::ordinaryLines().at(3));
        }
        const test::TerminalScreen screen = test::printTerminal(lines, c.font, scheme, 90, 20);
        expectSecretsHidden(screen, c.font, scheme, false);
    }
}

// Rows cut from random screens whose secrets stayed readable: a key's body under a header the reader could
// not read (found by its rows' shape), a token the reader broke into pieces at blanks that are not there
// (the cover grows over the token's own pieces to the picture's blanks), a wrapped token whose row's last
// glyph the reader lost (the row still reaches the block's edge, so the next row's start is covered). Each
// secret is unreadable after redaction; the ordinary text beside them is read back.
TEST(SecretCovers, TokensAndKeyBodiesTheReaderBrokeAreHiddenWhole)
{
    const struct
    {
        const char *fixture;
        QList<test::ShownSecret> secrets; // kind, text, public prefix
        QString kept;                     // ordinary text still read back
    } cases[] = {
        {"key-body-unread-header-liberation-mono-9.png",
         {{QStringLiteral("Key block"),
           QStringLiteral("8QrzIr/p8b1iGaQ2AEHMeuAAZ81UQyCOZqwgQ4/k2eJbgyea2z5ih9w2uCK5pfaJ"),
           0,
           {}},
          {QStringLiteral("Key block"),
           QStringLiteral("4SkqE1z3qKXvz1dtADhee8KDpYpuySM9fcXTON1/GaD47xmX68wyphKVOedVsoZG"),
           0,
           {}},
          {QStringLiteral("Key block"),
           QStringLiteral("Ejtpx0dnCsWHidrZprPtlzvQ4sTI2nfiDv43MHi+BIxPBHso"),
           0,
           {}},
          {QStringLiteral("IP address"), QStringLiteral("10.47.201.20"), 0, {}}},
         {}},
        {"slack-token-broken-7x14.png",
         {{QStringLiteral("Slack token"),
           QStringLiteral("xoxb-946140292156-5262937362697-i32s1WbxvHugjTAUjVxOfbIZ"),
           5,
           {}}},
         QStringLiteral("git remote set-url origin")},
        {"wrapped-token-last-glyph-lost-noto-mono-16.png",
         {{QStringLiteral("Wrapped token"),
           QStringLiteral("github_pat_6qDW6oEgzOXrUq1IpVOUuM_"
                          "SAJxh7bjjKE78LpkbVNydIDnZzAtknIGH9mm5KOGecbhv163vPHElfHV3rS"),
           11,
           {}}},
         QStringLiteral("drwxr-xr-x 4 user user 4096")},
    };
    const Redaction::Settings settings{SecretDetector::Categories::fromInt(63), false};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fixture);
        const QImage screen(QStringLiteral(QUILLO_FIXTURES_DIR "/") + QLatin1String(c.fixture));
        ASSERT_FALSE(screen.isNull());
        const std::optional<QImage> redacted =
            Redaction::pixelateMatches(Redaction::regionsIn(screen, settings), screen);
        ASSERT_TRUE(redacted);
        const std::optional<TextRecognizer::Result> read =
            TextRecognizer::recognize(*redacted, false, {}, true);
        ASSERT_TRUE(read);
        for (const test::ShownSecret &secret : c.secrets) {
            SCOPED_TRACE(secret.text.toStdString());
            EXPECT_FALSE(test::readsSecret(secret, read->text)) << read->text.toStdString();
        }
        EXPECT_TRUE(read->text.contains(c.kept)) << read->text.toStdString();
    }
}

} // namespace
} // namespace quillo
