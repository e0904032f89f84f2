// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextFixtures.h"

#include "text/SecretDetector.h"

#include <QFile>

#include <gtest/gtest.h>

namespace quillo {
namespace {

using Match = SecretDetector::Match;
using C = SecretDetector::Category;

constexpr double unit = 0.01;

// One line whose UTF-16 unit i has the box (i * 0.01, top, 0.01, 0.05), blanks without one.
TextObservation lineOf(const QString &text, double top = 0.2)
{
    TextObservation line{text, QRectF(0, top, text.size() * unit, 0.05), {}};
    for (qsizetype i = 0; i < text.size(); ++i)
        line.unitBoxes.append(text.at(i) == u' ' ? QRectF() : QRectF(i * unit, top, unit, 0.05));
    return line;
}

// The box of units [from, to) of such a line.
QRectF unitsBox(qsizetype from, qsizetype to)
{
    return QRectF(from * unit, 0.2, (to - from) * unit, 0.05);
}

// What a hit hides: its box grown by a glyph (0.01) on either side, half of one before a "Secret".
QRectF covering(const QRectF &box, const QString &kind)
{
    return box.adjusted(kind == u"Secret" ? -unit / 2 : -unit, 0, unit, 0);
}

const SecretDetector::Categories everything = SecretDetector::Categories::fromInt(63);

// Whether found is one match of kind, which the caller then checks further; an empty kind expects nothing.
bool foundOnlyKind(const QList<Match> &found, const QString &kind)
{
    if (kind.isEmpty()) {
        EXPECT_TRUE(found.isEmpty()) << found.first().kind.toStdString();
        return false;
    }
    EXPECT_EQ(found.size(), 1);
    EXPECT_EQ(found.value(0).kind, kind);
    return found.size() == 1;
}

// A line as the recogniser read it, and what of it is hidden.
struct ReadingCase
{
    const char *name;
    QString line;
    QString kind;   // empty: nothing is found
    QString hidden; // in the reading as it is
};

// Each case's line alone is one match of its kind hiding exactly its hidden text, or none.
template <std::size_t N> void expectFoundAsRead(const ReadingCase (&cases)[N])
{
    for (const ReadingCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Match> found = SecretDetector::matchLines({lineOf(c.line)}, everything);
        if (!foundOnlyKind(found, c.kind))
            continue;
        const qsizetype from = c.line.indexOf(c.hidden);
        EXPECT_EQ(found.first().box, covering(unitsBox(from, from + c.hidden.size()), c.kind));
    }
}

struct RuleCase
{
    const char *name;
    QString line;
    QString kind;   // empty: nothing is found
    QString hidden; // the part hidden; empty: the whole match is kind's text
};

TEST(SecretDetector, EachRuleFindsItsSecretsAndLeavesNearMisses)
{
    const QString jwt = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0In0.c2lnbmF0dXJlMTIz");
    const RuleCase cases[] = {
        {"private key", QStringLiteral("-----BEGIN RSA PRIVATE KEY-----"), QStringLiteral("Private key"), {}},
        {"private key of no type",
         QStringLiteral("-----BEGIN PRIVATE KEY-----"),
         QStringLiteral("Private key"),
         {}},
        {"public key is no secret", QStringLiteral("-----BEGIN PUBLIC KEY-----"), {}, {}},
        {"aws key", QStringLiteral("id AKIAIOSFODNN7EXAMPLE ok"), QStringLiteral("AWS key"),
         QStringLiteral("AKIAIOSFODNN7EXAMPLE")},
        {"aws key with a character lost", QStringLiteral("id AKIAIOSFODNN7EXAMPL ok"),
         QStringLiteral("AWS key"), QStringLiteral("AKIAIOSFODNN7EXAMPL")},
        {"aws prefix before a short word", QStringLiteral("id AKIAIOSFODNN ok"), {}, {}},
        {"live api key", QStringLiteral("key sk_live_4eC39HqLyjWDarjtT1zdp7dc"), QStringLiteral("API key"),
         QStringLiteral("sk_live_4eC39HqLyjWDarjtT1zdp7dc")},
        {"api key too short", QStringLiteral("sk_live_4eC39Hq"), {}, {}},
        {"dashed api key", QStringLiteral("sk-abcdefghijklmnopqrstuvwx"), QStringLiteral("API key"), {}},
        {"github token", QStringLiteral("ghp_") + QString(36, u'a'), QStringLiteral("GitHub token"), {}},
        {"github fine-grained token",
         QStringLiteral("github_pat_") + QString(40, u'B'),
         QStringLiteral("GitHub token"),
         {}},
        {"github prefix of another kind", QStringLiteral("ghx_") + QString(30, u'a'), {}, {}},
        {"slack token", QStringLiteral("xoxb-123456789012-abcdef"), QStringLiteral("Slack token"), {}},
        {"slack token too short", QStringLiteral("xoxb-12345"), {}, {}},
        {"google key", QStringLiteral("AIza") + QString(35, u'x'), QStringLiteral("Google key"), {}},
        {"google key one short", QStringLiteral("AIza") + QString(34, u'x'), {}, {}},
        {"jwt", jwt, QStringLiteral("JWT"), {}},
        {"a token's first two parts",
         QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0In0"),
         QStringLiteral("JWT"),
         {}},
        {"a header too short for a token", QStringLiteral("see eyJhbGciOiJIUz here"), {}, {}},
        {"bearer token", QStringLiteral("Authorization: Bearer ab12cd34ef56\" -v"),
         QStringLiteral("Bearer token"), QStringLiteral("ab12cd34ef56\"")},
        {"the bearer of a word", QStringLiteral("the bearer of this card"), {}, {}},
        {"password", QStringLiteral("password: hunter22"), QStringLiteral("Secret"),
         QStringLiteral(" hunter22")},
        {"api key setting", QStringLiteral("API_KEY=abcd1234"), QStringLiteral("Secret"),
         QStringLiteral("abcd1234")},
        {"setting named for a password", QStringLiteral("DB_PASSWORD=s3cr3tvalue"), QStringLiteral("Secret"),
         QStringLiteral("s3cr3tvalue")},
        {"setting named for a token", QStringLiteral("export GITHUB_TOKEN=abcd1234efgh"),
         QStringLiteral("Secret"), QStringLiteral("abcd1234efgh")},
        {"setting that begins with the keyword", QStringLiteral("SECRET_ACCESS_KEY: wJalrXUtnFEMI"),
         QStringLiteral("Secret"), QStringLiteral(" wJalrXUtnFEMI")},
        {"keyword inside a longer word", QStringLiteral("tokenizer: fast1"), {}, {}},
        {"password too short", QStringLiteral("password: abc"), {}, {}},
        {"password word alone", QStringLiteral("Forgot your password?"), {}, {}},
        {"hex token", QStringLiteral("sha ") + QString(32, u'f'), QStringLiteral("Token"), QString(32, u'f')},
        {"hex too short", QString(31, u'f'), {}, {}},
        {"email", QStringLiteral("mail jane.doe+x@example.co.uk now"), QStringLiteral("Email"),
         QStringLiteral("jane.doe+x@example.co.uk")},
        {"no email without domain", QStringLiteral("jane@localhost"), {}, {}},
        {"phone", QStringLiteral("call (555) 123-4567"), QStringLiteral("Phone"),
         QStringLiteral("(555) 123-4567")},
        {"card passing luhn", QStringLiteral("card 4111 1111 1111 1111"), QStringLiteral("Card"),
         QStringLiteral("4111 1111 1111 1111")},
        {"card in groups failing luhn", QStringLiteral("card 4111 1111 1111 1112"), QStringLiteral("Card"),
         QStringLiteral("4111 1111 1111 1112")},
        {"number failing luhn", QStringLiteral("order 4111111111111112"), {}, {}},
        {"private key header misread",
         QStringLiteral("=----BEGIN RSA PRIVATE KEY-----"),
         QStringLiteral("Private key"),
         {}},
        {"ip address", QStringLiteral("host 192.168.1.254"), QStringLiteral("IP address"),
         QStringLiteral("192.168.1.254")},
        {"ip part above 255", QStringLiteral("host 192.168.1.256"), {}, {}},
        {"ssn", QStringLiteral("ssn 078-05-1120"), QStringLiteral("SSN"), QStringLiteral("078-05-1120")},
        {"ssn misgrouped", QStringLiteral("ssn 0780-5-1120"), {}, {}},
    };
    for (const RuleCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Match> found = SecretDetector::matchLines({lineOf(c.line)}, everything);
        if (!foundOnlyKind(found, c.kind))
            continue;
        const QString hidden = c.hidden.isEmpty() ? c.line : c.hidden;
        const qsizetype from = c.line.lastIndexOf(hidden);
        QRectF expected = unitsBox(from, from + hidden.size());
        if (hidden.startsWith(u' ')) // a blank has no box of its own
            expected = unitsBox(from + 1, from + hidden.size());
        EXPECT_EQ(found.first().box, covering(expected, c.kind));
    }
}

TEST(SecretDetector, FindsSecretsThroughTheReadersNoise)
{
    const QString body(32, u'k');
    const QString token = QStringLiteral("R7mQ2xKv9LpW4sTn8YbZ3cHd6FjGu1AeN5oI");
    const struct
    {
        const char *name;
        QString line;
        QString kind;
        QString hidden; // in the reading as it is
    } cases[] = {
        {"aws prefix misread", QStringLiteral("id AKTATOSFODNN7EXAMPLE"), QStringLiteral("AWS key"),
         QStringLiteral("AKTATOSFODNN7EXAMPLE")},
        {"aws prefix read with an l", QStringLiteral("ASlAQ7RZ3MTQK2WBX5YE ok"), QStringLiteral("AWS key"),
         QStringLiteral("ASlAQ7RZ3MTQK2WBX5YE")},
        {"space before a dash", QStringLiteral("OPENAI_KEY sk-proj -") + body, QStringLiteral("API key"),
         QStringLiteral("sk-proj -") + body},
        {"spaces after full stops", QStringLiteral("mail ops. team@example. com"), QStringLiteral("Email"),
         QStringLiteral("ops. team@example. com")},
        {"underscore read as a space", QStringLiteral("ghp ") + body, QStringLiteral("GitHub token"),
         QStringLiteral("ghp ") + body},
        {"token broken at a space",
         QStringLiteral("GITHUB_TOKEN=ghp_") + body.left(30) + QStringLiteral(" jGu1AeNSoI"),
         QStringLiteral("GitHub token"),
         QStringLiteral("ghp_") + body.left(30) + QStringLiteral(" jGu1AeNSoI")},
        {"underscore lost", QStringLiteral("t ghp") + body, QStringLiteral("GitHub token"),
         QStringLiteral("ghp") + body},
        {"space before the underscore", QStringLiteral("GITHUB_TOKEN=ghp _") + token,
         QStringLiteral("GitHub token"), QStringLiteral("ghp _") + token},
        {"spaces around the underscore", QStringLiteral("$ ghp _ ") + token, QStringLiteral("GitHub token"),
         QStringLiteral("ghp _ ") + token},
        {"underscore read as a space after a setting", QStringLiteral("GITHUB_TOKEN=ghp ") + token,
         QStringLiteral("GitHub token"), QStringLiteral("ghp ") + token},
        {"underscore read as a space and broken",
         QStringLiteral("ghp ") + token.left(26) + u' ' + token.mid(26), QStringLiteral("GitHub token"),
         QStringLiteral("ghp ") + token.left(26) + u' ' + token.mid(26)},
        {"space before the underscore and broken",
         QStringLiteral("ghp _") + token.left(20) + u' ' + token.mid(20), QStringLiteral("GitHub token"),
         QStringLiteral("ghp _") + token.left(20) + u' ' + token.mid(20)},
        {"a setting's = read as -", QStringLiteral("AWS_KEY_ID-AKTATOSFODNN7EXAMPLE"),
         QStringLiteral("AWS key"), QStringLiteral("AKTATOSFODNN7EXAMPLE")},
        {"key prefix with a 5", QStringLiteral("key 5k-proj-4fQx9TbR2mLK8W"), QStringLiteral("API key"),
         QStringLiteral("5k-proj-4fQx9TbR2mLK8W")},
        {"source-host prefix with a c", QStringLiteral("t chp_") + token.left(32),
         QStringLiteral("GitHub token"), QStringLiteral("chp_") + token.left(32)},
        {"a letter read as a sign, then a break",
         QStringLiteral("key sk-proj-4¥0x9TbR2mLk8WcVn3YpZs7HdJ 1eGuA6"), QStringLiteral("API key"),
         QStringLiteral("sk-proj-4¥0x9TbR2mLk8WcVn3YpZs7HdJ 1eGuA6")},
        {"web token broken at blanks, its stops read as commas",
         QStringLiteral(
             "token eyJhbGci0i JTUzUxMiJ9, ey3zdWIi0i 13NZMxINO. eYLTKBZC1AjXUQUj OKmyEMqGVC_WkwNMVWF ok"),
         QStringLiteral("JWT"),
         QStringLiteral(
             "eyJhbGci0i JTUzUxMiJ9, ey3zdWIi0i 13NZMxINO. eYLTKBZC1AjXUQUj OKmyEMqGVC_WkwNMVWF ok")},
        {"bearer token past every shape",
         QStringLiteral(
             "-H \"Authorization: Bearer eythbGciDi JIUe xHiJ9,eyfzdl/i0iI3NetIn0 ,e¥LTKB2C18X\" api"),
         QStringLiteral("Bearer token"),
         QStringLiteral("eythbGciDi JIUe xHiJ9,eyfzdl/i0iI3NetIn0 ,e¥LTKB2C18X\"")},
        {"private key header after a stray word", QStringLiteral("wo ---BEGIN RSA PRIVATE KEY----~"),
         QStringLiteral("Private key"), QStringLiteral("wo ---BEGIN RSA PRIVATE KEY----~")},
        {"private key header after a quote", QStringLiteral("\"BEGIN RSA PRIVATE KEY———"),
         QStringLiteral("Private key"), QStringLiteral("\"BEGIN RSA PRIVATE KEY———")},
        {"address with its at sign read as a capital", QStringLiteral("for dana.kimGmailbox,org"),
         QStringLiteral("Email"), QStringLiteral("dana.kimGmailbox,org")},
        {"address with its at sign read as a small g", QStringLiteral("for dana.kingnailbox.org"),
         QStringLiteral("Email"), QStringLiteral("dana.kingnailbox.org")},
        {"address with its at sign lost and a stop read as a comma",
         QStringLiteral("for dana,kinnai lbox.org"), QStringLiteral("Email"),
         QStringLiteral("dana,kinnai lbox.org")},
        {"token inside an address, broken before the at sign",
         QStringLiteral("git push https://x:ghp_omhlNUty2cbz Ilih26yypcLw37aSox5DAtgA@git.corp.lan/a.git"),
         QStringLiteral("GitHub token"),
         QStringLiteral("ghp_omhlNUty2cbz Ilih26yypcLw37aSox5DAtgA@git.corp.lan/a.git")},
        {"token inside an address past every shape",
         QStringLiteral(
             "ait push httpe://xschp_onhINity2cbzI 1 ih2SyypeL.v37aSoxGDAtgAGoit exanple.con/acne"),
         QStringLiteral("Token"), QStringLiteral("//xschp_onhINity2cbzI 1 ih2SyypeL.v37aSoxGDAtgAGoit")},
        {"aws key with a sign inside", QStringLiteral("# key AKIACINGE?4MUISBABYEV (rotate)"),
         QStringLiteral("AWS key"), QStringLiteral("AKIACINGE?4MUISBABYEV")},
        {"a setting's = lost, then broken twice",
         QStringLiteral("GITHUB_TOKEghp_F7mQ2xKvSL pas Tne¥bZScHd6F  GuLAENSoT"),
         QStringLiteral("GitHub token"), QStringLiteral("ghp_F7mQ2xKvSL pas Tne¥bZScHd6F  GuLAENSoT")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Match> found = SecretDetector::matchLines({lineOf(c.line)}, everything);
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found.first().kind, c.kind);
        const qsizetype from = c.line.indexOf(c.hidden);
        EXPECT_EQ(found.first().box, covering(unitsBox(from, from + c.hidden.size()), c.kind));
    }
    // Prose keeps its spaces where they are no token's: nothing is found.
    EXPECT_TRUE(
        SecretDetector::matchLines({lineOf(QStringLiteral("Done. Next step - the ghp docs."))}, everything)
            .isEmpty());
    EXPECT_TRUE(
        SecretDetector::matchLines(
            {lineOf(QStringLiteral("ghp tokens are described in the reference documentation"))}, everything)
            .isEmpty());
    // Nor are host names with a "g" in them addresses, nor words after a comma, nor names with a version or
    // paths of parts keys.
    for (const char *prose : {"see www.google.org and docs.golang.org", "Thanks,Bob mailbox.org is down",
                              "the eyes of the 2nd Gen. iPhone15Pro were fine",
                              "see http://www.apache.org/licenses/LICENSE-2.0 and Ctrl+Shift+3/4/5",
                              "the askClaude/imageBlock/5K case"}) {
        SCOPED_TRACE(prose);
        EXPECT_TRUE(SecretDetector::matchLines({lineOf(QString::fromUtf8(prose))}, everything).isEmpty());
    }
}

// Lines as the recogniser read them from terminals in 9-11 px outline fonts, bitmap fonts and low-contrast
// or coloured schemes: digits read as look-alike letters and signs, a digit lost, a hex digest broken at
// blanks with look-alikes inside, an address in angle brackets broken at blanks. Each is found whole; what
// only looks like them (dates, number lists, code's angle brackets, a hex dump, prose) is left.
TEST(SecretDetector, FindsNumbersDigestsAndBracketedAddressesReadFromSmallOrFaintText)
{
    const ReadingCase cases[] = {
        {"digest broken twice, 0 read as O (9x15, low contrast)",
         QStringLiteral("commit token c716205afcOfc267f8c97f97 1beecb7 f0325fa0f"), QStringLiteral("Token"),
         QStringLiteral("c716205afcOfc267f8c97f97 1beecb7 f0325fa0f")},
        {"digest with c read as a cent sign (7x14, dark)",
         QStringLiteral("connit token b31fdef4e9cac2c3b6ba3103¢2925¢4909309ee8"), QStringLiteral("Token"),
         QStringLiteral("b31fdef4e9cac2c3b6ba3103¢2925¢4909309ee8")},
        {"digest with 0, 5 and 6 read as letters (Hack 10, dark)",
         QStringLiteral("commit token 496babodf21bbfécbd8376asdfdsbeb2fdodcosb"), QStringLiteral("Token"),
         QStringLiteral("496babodf21bbfécbd8376asdfdsbeb2fdodcosb")},
        {"address with 1 read as l (Inconsolata 11, light)", QStringLiteral("ssh deploy@l0.88.173.93"),
         QStringLiteral("IP address"), QStringLiteral("deploy@l0.88.173.93")},
        {"address with 0 read as @ and blanks after its stops", QStringLiteral("ssh deploy@1@. 103.29. 28"),
         QStringLiteral("IP address"), QStringLiteral("deploy@1@. 103.29. 28")},
        {"address glued to the word before it (Noto Mono 9, light)",
         QStringLiteral("ssh deployet0.55.111.177"), QStringLiteral("IP address"),
         QStringLiteral("deployet0.55.111.177")},
        {"address with a full stop doubled", QStringLiteral("ssh deploy@10.236.199..10"),
         QStringLiteral("IP address"), QStringLiteral("deploy@10.236.199..10")},
        {"token after a scheme that lost its colon (7x14, light)",
         QStringLiteral("git remote set-url origin https//ehp_t7PJMuPOU?Sgc Lkaa0KK7B0b Ir vFN? 12uBHe"),
         QStringLiteral("GitHub token"), QStringLiteral("ehp_t7PJMuPOU?Sgc Lkaa0KK7B0b Ir vFN? 12uBHe")},
        {"a user's address with its full stops read as a comma and a blank (Hack 10, dark)",
         QStringLiteral("ssh deploy@10,24 73.64"), QStringLiteral("IP address"),
         QStringLiteral("deploy@10,24 73.64")},
        {"a user's address with its first number read as letters", QStringLiteral("ssh deploy@ia.21.147.25"),
         QStringLiteral("IP address"), QStringLiteral("deploy@ia.21.147.25")},
        {"mail address broken before its top-level domain (Noto Mono 10, solarized)",
         QStringLiteral("12:04:51 INFO user created ouner=c.glord@ jem: .com plan=pro"),
         QStringLiteral("Email"), QStringLiteral("c.glord@ jem: .com")},
        {"bracketed address whose < was read as a letter (7x14, light)",
         QStringLiteral("Author: Dana Kin Shpjif-bdeoeiepvivgsx.co.uk>"), QStringLiteral("Email"),
         QStringLiteral("Shpjif-bdeoeiepvivgsx.co.uk>")},
        {"a setting's address whose at sign was read as a letter (Noto Mono 10, dark)",
         QStringLiteral("12:04:51 INFO user created owner=b.vcdiaertjo.com plan=pro"),
         QStringLiteral("Email"), QStringLiteral("b.vcdiaertjo.com")},
        {"bracketed address with its at sign and full stops lost (7x14, low contrast)",
         QStringLiteral("Author? Dana Kim <bzyuuhsrqbeGnexbn Jk co ,uk>"), QStringLiteral("Email"),
         QStringLiteral("<bzyuuhsrqbeGnexbn Jk co ,uk>")},
        {"a template's arguments",
         QStringLiteral("QHash<QStringListModel, int> names; Foo<VeryLongTypeName, io> x;"),
         {},
         {}},
        {"a map key read with an l and broken at blanks (7x14, solarized)",
         QStringLiteral("maps key AlzaOnRTCgDnBrybcal tN J047 ixqUtOpDSTayB0 (prod)"),
         QStringLiteral("Google key"), QStringLiteral("AlzaOnRTCgDnBrybcal tN J047 ixqUtOpDSTayB0")},
        {"a user's address with a blank before a comma (7x14, dark)",
         QStringLiteral("ssh deploy@10.136.241 ,116"), QStringLiteral("IP address"),
         QStringLiteral("deploy@10.136.241 ,116")},
        {"bracketed address broken at four blanks (7x14, dark)",
         QStringLiteral("Author? Dana Kin <nzjlz .gnhsxnd jcantrm co ,uk>"), QStringLiteral("Email"),
         QStringLiteral("<nzjlz .gnhsxnd jcantrm co ,uk>")},
        {"prose after a name like a key's prefix",
         QStringLiteral("Alzano and Alzaga are villages near the lake shore"),
         {},
         {}},
        {"a setting's host", QStringLiteral("host=s.example.com"), {}, {}},
        {"a setting's host of more names", QStringLiteral("api=www.googleapis.com"), {}, {}},
        {"a tag around a host",
         QStringLiteral("<host>example.com</host> <a href=\"https://example.com\">"),
         {},
         {}},
        {"a package's version", QStringLiteral("npm install react@18.2.0 left-pad@1.3.0"), {}, {}},
        {"a map key with its I read as an l (Noto Mono 12, light)",
         QStringLiteral("maps key AlzadhyLgpfVGcgsVkrgPVzov4NxQAWdedpUYbb (prod)"),
         QStringLiteral("Google key"), QStringLiteral("AlzadhyLgpfVGcgsVkrgPVzov4NxQAWdedpUYbb")},
        {"key header with its Y read as a V (7x14, green on black)",
         QStringLiteral("=-=--BEGIN OPENSSH PRIVATE KEV----~"), QStringLiteral("Private key"),
         QStringLiteral("=-=--BEGIN OPENSSH PRIVATE KEV----~")},
        {"key header with a stray stop (7x14, dark)", QStringLiteral("==---BEGIN OPENSSH PRIVATE. KEY----~"),
         QStringLiteral("Private key"), QStringLiteral("==---BEGIN OPENSSH PRIVATE. KEY----~")},
        {"ssn with 5 read as a dollar (9x15, solarized)", QStringLiteral("ssn on file: $73-62-2106"),
         QStringLiteral("SSN"), QStringLiteral("$73-62-2106")},
        {"ssn with its first digit lost (7x14, low contrast)", QStringLiteral("ssn on file: 73-51-1205"),
         QStringLiteral("SSN"), QStringLiteral("73-51-1205")},
        {"ssn with its last digit read as a quote (Inconsolata 13, dark)",
         QStringLiteral("ssn on file: 579-24-379'"), QStringLiteral("SSN"), QStringLiteral("579-24-379'")},
        {"bracketed address with a j read as a semicolon (Inconsolata 16, dark)",
         QStringLiteral("Author: Dana Kim <kditf. gbsxrr@y;jfwosd. co.uk>"), QStringLiteral("Email"),
         QStringLiteral("<kditf. gbsxrr@y;jfwosd. co.uk>")},
        {"ssn with a digit of its middle lost", QStringLiteral("ssn on file: 517-5-3406"),
         QStringLiteral("SSN"), QStringLiteral("517-5-3406")},
        {"phone with 0 read as @", QStringLiteral("call +1 415 13@ 4905 on failure"), QStringLiteral("Phone"),
         QStringLiteral("+1 415 13@ 4905")},
        {"card with 5 read as a dollar", QStringLiteral("charge ok card 4115 $450 4037 2458"),
         QStringLiteral("Card"), QStringLiteral("4115 $450 4037 2458")},
        {"card with its last digit lost", QStringLiteral("charge ok card 4039 3864 7856 207"),
         QStringLiteral("Card"), QStringLiteral("4039 3864 7856 207")},
        {"bracketed address broken at blanks (7x14, dark)",
         QStringLiteral("Author: Dana Kim <txoyl .rtegf@hoatrm co .uk>"), QStringLiteral("Email"),
         QStringLiteral("<txoyl .rtegf@hoatrm co .uk>")},
        {"bracketed address with its at sign lost and a stray letter",
         QStringLiteral("Author: Dana Kin <vagha.jjeiaqlapfvek}.co.ule>"), QStringLiteral("Email"),
         QStringLiteral("<vagha.jjeiaqlapfvek}.co.ule>")},
        {"a date", QStringLiteral("released 12-25-2023 as planned"), {}, {}},
        {"load averages", QStringLiteral("load average: 0.52, 0.58, 0.59"), {}, {}},
        {"code's angle brackets",
         QStringLiteral("std::pair<int, int> wholeCells(int start, int io)"),
         {},
         {}},
        {"a header in angle brackets", QStringLiteral("#include <QtCore/qglobal.h>"), {}, {}},
        {"a page in angle brackets", QStringLiteral("see <https://example.com/docs> for more"), {}, {}},
        {"a version in angle brackets", QStringLiteral("requires <libfoo.so.3>"), {}, {}},
        {"a version", QStringLiteral("built with gcc 12.2.0 and cmake 3.25.1 on Debian 12.4"), {}, {}},
        {"a hex dump",
         QStringLiteral("00000010: 4865 6c6c 6f20 776f 726c 640a 0a0b 1c2d 3e4f 5a6b 7c8d"),
         {},
         {}},
        {"prose of hex letters",
         QStringLiteral("a decaf facade faded beside a cafe bed and added feed"),
         {},
         {}},
        {"versions and models",
         QStringLiteral("Windows 10 Build 19045 on an i5 with 16 GB, S3 and ec2"),
         {},
         {}},
    };
    expectFoundAsRead(cases);
}

// Lines as the recogniser read them from random terminal screens (Inconsolata, Hack, DejaVu, Noto Sans Mono
// at 9-11 px, the 9x15 bitmap font): a user's address glued to the user's name with its "@" and first number
// misread, a log line's address with its full stop or top-level domain misread, a payment key whose
// separators were read as blanks or whose "proj" was broken, an access key broken at a blank. Each is found;
// what only looks like them (versions glued to names, the keys' prefixes named in prose) is left.
TEST(SecretDetector, FindsKeysAndAddressesTheReaderBrokeOrGluedToTheirNames)
{
    const ReadingCase cases[] = {
        {"@ and 10 read as three letters (DejaVu 10)", QStringLiteral("ssh deployeld.115.94.212"),
         QStringLiteral("IP address"), QStringLiteral("deployeld.115.94.212")},
        {"@ and 10 read as letters, a blank after the stop (Hack 10)",
         QStringLiteral("Sh deployetd. 142.179.46"), QStringLiteral("IP address"),
         QStringLiteral("deployetd. 142.179.46")},
        {"@ and 10.5 read as letters (Inconsolata 9)", QStringLiteral("Ssh deployete. 5.231.107"),
         QStringLiteral("IP address"), QStringLiteral("deployete. 5.231.107")},
        {"@ read as letters, a 0 as @ (Inconsolata 10)", QStringLiteral("ssh deployet@. 8.117.146"),
         QStringLiteral("IP address"), QStringLiteral("deployet@. 8.117.146")},
        {"log address with its stop read as a dash and @ as ga",
         QStringLiteral("12:04:51 INFO user created owner=r-noasugagcg.com plan=pro"),
         QStringLiteral("Email"), QStringLiteral("r-noasugagcg.com")},
        {"log address with its com read as con",
         QStringLiteral("12:04:51 INFO user created omer=x.pyxmddrov.con plar-pro"), QStringLiteral("Email"),
         QStringLiteral("x.pyxmddrov.con")},
        {"log address with its com read as can",
         QStringLiteral("12:08:51 INFO user crested omer=h.glfwievint.can plan=pro"), QStringLiteral("Email"),
         QStringLiteral("h.glfwievint.can")},
        {"payment key with its underscores read as blanks (DejaVu 10)",
         QStringLiteral("STRIPE_KEY=sk live _jeEXZxWBIcYyQxSLafsLpkUR"), QStringLiteral("API key"),
         QStringLiteral("sk live _jeEXZxWBIcYyQxSLafsLpkUR")},
        {"payment key with one blank, a sign after it (Liberation Mono 10)",
         QStringLiteral("STRIPE_KEY=sk live ptpiIWOPFOVkjwKZOXIMGVNS:"), QStringLiteral("API key"),
         QStringLiteral("sk live ptpiIWOPFOVkjwKZOXIMGVNS")},
        {"project key broken into pieces (7x14)",
         QStringLiteral("STRIPE_KEV=sk-pro j-Pvx ERG YPuC6 YBUE vuES2eUer 7oxFepGRlyithT"),
         QStringLiteral("API key"), QStringLiteral("sk-pro j-Pvx ERG YPuC6 YBUE vuES2eUer 7oxFepGRlyithT")},
        {"access key broken at a blank (9x15)", QStringLiteral("AldS_@CCESS_KEY_ID=AKIARKI JNUIGASUPFPSF"),
         QStringLiteral("AWS key"), QStringLiteral("AKIARKI JNUIGASUPFPSF")},
        {"versions glued to names",
         QStringLiteral("libfoo.so.1.2.3, node.10.12.1 and libbar.so.12.4.1"),
         {},
         {}},
        {"a release glued to its name", QStringLiteral("tagged release.1.22.33 and build.2.0.10"), {}, {}},
        {"payment key prefixes in prose",
         QStringLiteral("in sk live mode Stripe bills, and pk test Keys are public"),
         {},
         {}},
        {"a project key's prefix in prose",
         QStringLiteral("ask the sk-pro j-Team about it, or rk test Runs"),
         {},
         {}},
        {"a hyphenated host in a setting", QStringLiteral("--mirror=a-b.com --user=j.doe"), {}, {}},
    };
    expectFoundAsRead(cases);
}

// Lines as the recogniser read them from random terminal screens, past the rules' shapes: a known issuer's
// prefix misread or broken with the token's pieces after it, a user's address with its "@" read as a sign,
// numbers with signs or look-alikes between their groups, digests broken at signs, log addresses whose "@"
// and full stops became blanks or signs, an address's password after a misread scheme. Each is found whole;
// names, hosts, lists of years and comments that only look like them are left.
TEST(SecretDetector, FindsTokensNumbersAndAddressesTheReaderBrokeIntoPieces)
{
    const ReadingCase cases[] = {
        {"GitHub token prefix misread and glued to the name (Noto Mono 9)",
         QStringLiteral(
             "S export Gi TOKENeithub pat XoqL QESLPs1ADSIOACEIKS,SwEVrAZ}RyStBANWVTMMEgXCOeTOULOSLAM"),
         QStringLiteral("GitHub token"),
         QStringLiteral("eithub pat XoqL QESLPs1ADSIOACEIKS,SwEVrAZ}RyStBANWVTMMEgXCOeTOULOSLAM")},
        {"source-host token in an address broken into pieces (9x15)",
         QStringLiteral("git remote set-url origin https://ghp_SGemfgt051 VMKbuYyHTAFYKi IhN3D9p! IvcN@gi "
                        "thub .com/a/b"),
         QStringLiteral("GitHub token"),
         QStringLiteral("ghp_SGemfgt051 VMKbuYyHTAFYKi IhN3D9p! IvcN@gi thub .com/a/b")},
        {"source-host token with a 0 read as @ (Hack 11)",
         QStringLiteral("git remote set-url origin https: //ghp_z@arkKhvtHDHepsXjUSTLWMNMFXWwGkGcIXr@githu"),
         QStringLiteral("GitHub token"), QStringLiteral("ghp_z@arkKhvtHDHepsXjUSTLWMNMFXWwGkGcIXr@githu")},
        {"source-host token with a sign inside (7x14)",
         QStringLiteral(
             "git remote set-url origin https://ghp_SlpqotVQLusd<2UHqgL iuffuqoGgXxTPoPsu jg ithub .com/a/b"),
         QStringLiteral("GitHub token"),
         QStringLiteral("ghp_SlpqotVQLusd<2UHqgL iuffuqoGgXxTPoPsu jg ithub .com/a/b")},
        {"map key broken at four blanks, its first piece short (7x14)",
         QStringLiteral("maps key AlzayZAsF woOMsGe il InVlyZLZmTMOPAJGGELBY (prod)"),
         QStringLiteral("Google key"), QStringLiteral("AlzayZAsF woOMsGe il InVlyZLZmTMOPAJGGELBY")},
        {"map key with its I read as an f (Noto Mono 9)",
         QStringLiteral("maps Key AfzaaldvFitinjoolunZotxcHOgT 2361410 (prod)"), QStringLiteral("Google key"),
         QStringLiteral("AfzaaldvFitinjoolunZotxcHOgT 2361410")},
        {"a user's @ read as a sign, a stop as a blank (7x14)", QStringLiteral("ssh deploy®10.69.191 52"),
         QStringLiteral("IP address"), QStringLiteral("deploy®10.69.191 52")},
        {"a user's @ read as #, a 1 as i (Liberation Mono 9)", QStringLiteral("ssh deploy#i0.47.261.20"),
         QStringLiteral("IP address"), QStringLiteral("deploy#i0.47.261.20")},
        {"a doubled stop and a blank (7x14)", QStringLiteral("ssh deploy®10.244..67 128"),
         QStringLiteral("IP address"), QStringLiteral("deploy®10.244..67 128")},
        {"a user's @ read as a letter, glued, a stop as a comma (Noto Mono 10)",
         QStringLiteral("Ssh deployei0.237.245,240"), QStringLiteral("IP address"),
         QStringLiteral("deployei0.237.245,240")},
        {"SSN with a long dash (9x15)", QStringLiteral("ssn on file: 588—03-3507"), QStringLiteral("SSN"),
         QStringLiteral("588—03-3507")},
        {"card with signs after its groups (Noto Mono 9)",
         QStringLiteral("Gharge ok card 4463, 7067 4899\" 3387"), QStringLiteral("Card"),
         QStringLiteral("4463, 7067 4899\" 3387")},
        {"card with a 4 read as d (7x14)", QStringLiteral("charge ok card 4555 016d 4419 1933,"),
         QStringLiteral("Card"), QStringLiteral("4555 016d 4419 1933,")},
        {"card with a dash for a blank (Inconsolata 9)",
         QStringLiteral("charge ok card 4561 8162-4743 2045,"), QStringLiteral("Card"),
         QStringLiteral("4561 8162-4743 2045,")},
        {"digest broken at signs (9x15)",
         QStringLiteral("commit token cc3afs59aff4P5867/8833\"8aeed77 7b629a6040"), QStringLiteral("Token"),
         QStringLiteral("cc3afs59aff4P5867/8833\"8aeed77 7b629a6040")},
        {"digest broken at a full stop (DejaVu Sans Mono 10)",
         QStringLiteral("commit token 7cblb4edccb?8B4ee7ad6c43bd011.c17826b8be"), QStringLiteral("Token"),
         QStringLiteral("7cblb4edccb?8B4ee7ad6c43bd011.c17826b8be")},
        {"log address, @ and stop read as blanks (7x14)",
         QStringLiteral("12:04:51 INFO user created ouner=m.ajutvdo Jeo .com plan=pro"),
         QStringLiteral("Email"), QStringLiteral("m.ajutvdo Jeo .com")},
        {"log address, a blank before the stop, the @ lost (7x14)",
         QStringLiteral("12204251 INFO user created ouner=q .quvbydssfb com plan=pro"),
         QStringLiteral("Email"), QStringLiteral("q .quvbydssfb com")},
        {"log address, the @ read as a brace (Liberation Mono 10)",
         QStringLiteral("12:04:51 INFO user created owner=r .kFtqud}npd.com plan=pro"),
         QStringLiteral("Email"), QStringLiteral("r .kFtqud}npd.com")},
        {"log address broken before its top-level domain's last letter (7x14)",
         QStringLiteral("12:04:51 INFO user created ouner=x frudk@ygf j.com plan=pro"),
         QStringLiteral("Email"), QStringLiteral("x frudk@ygf j.com")},
        {"log address, the @ lost, a blank for the stop (Liberation Mono 9)",
         QStringLiteral("22:04:51 INFO user created owner=r.rlfhegiqxcr com plan=pro-"),
         QStringLiteral("Email"), QStringLiteral("r.rlfhegiqxcr com")},
        {"address password, the scheme's colon read as t (7x14)",
         QStringLiteral("DATABASE _UIRL=posteres t//app :LoyTo2Xn j2ylzJdb bce jan . internal /app"),
         QStringLiteral("Password in address"), QStringLiteral("LoyTo2Xn")},
        {"map key with a quote inside (7x14)",
         QStringLiteral("maps key AlzauEuBYkeCkxwnF'sJmsCVHTkTLHrJp japI7RV (prod)"),
         QStringLiteral("Google key"), QStringLiteral("AlzauEuBYkeCkxwnF'sJmsCVHTkTLHrJp japI7RV")},
        {"map key with its I read as an L (Inconsolata 11)",
         QStringLiteral("naps key ALzaQtSA@nzHnIUINDVIDOF 20% CePactoorWv (prod)"),
         QStringLiteral("Google key"), QStringLiteral("ALzaQtSA@nzHnIUINDVIDOF 20% CePactoorWv")},
        {"access key glued to its setting's name (Noto Mono 9)",
         QStringLiteral("HS, ACCESS, KEY\u201d IDPAKIASYIVAYP3AVLRTIGY"), QStringLiteral("AWS key"),
         QStringLiteral("IDPAKIASYIVAYP3AVLRTIGY")},
        {"bracketed address without its > and top-level domain (Noto Sans Mono 9)",
         QStringLiteral("huthor: Oana Kin <eixlc.dramokanglig. 9."), QStringLiteral("Email"),
         QStringLiteral("<eixlc.dramokanglig. 9.")},
        {"a file read into a command", QStringLiteral("cat <input.data.csv | sort"), {}, {}},
        {"a share and a count", QStringLiteral("growth 35% 1755 users"), {}, {}},
        {"a format of columns",
         QStringLiteral("printf '%-36s %8s %8s %8s %10s\\n' captures idle_MB peak_MB"),
         {},
         {}},
        {"card with a 7 read as a slash (Hack 10)", QStringLiteral("charge ok card 4684 8784 2984 0/33"),
         QStringLiteral("Card"), QStringLiteral("4684 8784 2984 0/33")},
        {"SSN with its dashes read as full stops (Noto Mono 11)", QStringLiteral("ssn on file: 505.28.7206"),
         QStringLiteral("SSN"), QStringLiteral("505.28.7206")},
        {"SSN with a dash doubled (9x15)", QStringLiteral("ssn on file: 562\u2014-55-6073"),
         QStringLiteral("SSN"), QStringLiteral("562\u2014-55-6073")},
        {"bytes in hex", QStringLiteral("bytes 0x12 0x34 0x56 0x78"), {}, {}},
        {"dates and fractions", QStringLiteral("dates 12/25/2024 and 1/2 3/4"), {}, {}},
        {"phone with a digit lost after its country's plus (Noto Sans Mono 16)",
         QStringLiteral("call +1 415 499 155 on failure"), QStringLiteral("Phone"),
         QStringLiteral("+1 415 499 155")},
        {"a sum of counts", QStringLiteral("total = 1 +415 499 155 rows"), {}, {}},
        {"password setting whose = was read as an e (Inconsolata 12)",
         QStringLiteral("DB_PASSWORDezypsh2-ecapta-wrican"), QStringLiteral("Secret"),
         QStringLiteral("zypsh2-ecapta-wrican")},
        {"token setting whose = was lost and g read as eg (Inconsolata 9)",
         QStringLiteral("8 export l_TOKENegithub pat_Ketoat An SdhqBRsipe KL SB8222V MdoRSKU9S TIRNCSCAPRBX"),
         QStringLiteral("GitHub token"),
         QStringLiteral("egithub pat_Ketoat An SdhqBRsipe KL SB8222V MdoRSKU9S TIRNCSCAPRBX")},
        {"a user's address glued, a stop read as a dash (Inconsolata 9)",
         QStringLiteral("ssh deployete.228-28.204"), QStringLiteral("IP address"),
         QStringLiteral("deployete.228-28.204")},
        {"a secret's name glued to a short word", QStringLiteral("MY_SECRETexam"), {}, {}},
        {"names like a key's prefix",
         QStringLiteral("Afzal Khan and Alzahrani met the Echo Foo2 team"),
         {},
         {}},
        {"a host in a setting", QStringLiteral("host=db.internal.example.com port=5432"), {}, {}},
        {"a list of years", QStringLiteral("years 2019, 2020, 2021, 2022 and 2023"), {}, {}},
        {"prose after a colon ending in a domain-like word",
         QStringLiteral("wait: a QtTest macro in a test fails the format check"),
         {},
         {}},
        {"an address of a page in prose", QStringLiteral("see https://example.com for more details"), {}, {}},
        {"a comment after code", QStringLiteral("x = y; // note: keep this for later"), {}, {}},
    };
    expectFoundAsRead(cases);
}

// ".env" lines as the recogniser read them from a dark terminal in small monospace fonts: the name tells
// what the value holds, so the whole value is hidden, from its "=" to the line's end, however it reads.
TEST(SecretDetector, SettingsAreHiddenFromTheirSeparatorOnThroughTheReadersNoise)
{
    const struct
    {
        const char *name;
        QString line;
        QString kind; // empty: nothing is found
    } cases[] = {
        {"name with a letter misread", QStringLiteral("1DB_PASSHORD=TrOubddor-horse-staple"),
         QStringLiteral("Secret")},
        {"name with its underscore read as a full stop",
         QStringLiteral("1B. PASSMORD=TrOub4dor-horse~staple"), QStringLiteral("Secret")},
        {"name past knowing, value of a credential", QStringLiteral("T_PASEMORI=TrOubddorhorse-staple"),
         QStringLiteral("Secret")},
        {"address with its at sign lost", QStringLiteral("'ADMIN EMATL=ops. teamexample.com"),
         QStringLiteral("Email")},
        {"address read as garbage", QStringLiteral("ADMIN. ENAIL=ops, teamBexample,com"),
         QStringLiteral("Email")},
        {"address and name read as garbage", QStringLiteral("ADVIN_ENAIL=ops, teanexanple,con"),
         QStringLiteral("Email")},
        {"address with the name's underscore lost", QStringLiteral("ADVINEHAIL=ops, teanexanple,con"),
         QStringLiteral("Email")},
        {"key broken at a space", QStringLiteral("OPENAT_API_KEY=sk-proj -4¥0x9TbR2mLk8WcVn3YpZs7HdJ 1eGuA6"),
         QStringLiteral("API key")},
        {"key read as garbage", QStringLiteral("OPENAI_APT_KEY=sk-praj-4FUTbROnL kélic¥n3Yp2s7HdJLeGuA"),
         QStringLiteral("Secret")},
        {"token read as garbage", QStringLiteral("(GITHUB_TOKEN=chp_R7nfl2xKvSL pilds TBYZ3cHABF jGuLAeNSaT"),
         QStringLiteral("GitHub token")},
        {"exported", QStringLiteral("$ export STRIPE_SECRET=whsec_8f2k4Lm"), QStringLiteral("Secret")},
        {"a path", QStringLiteral("PATH=/usr/local/bin:/usr/bin:/bin"), {}},
        {"a count named for tokens", QStringLiteral("MAX_TOKENS=409600"), {}},
        {"a length named for a password", QStringLiteral("PASSWORD_MIN_LENGTH=12"), {}},
        {"a word one letter from a keyword is no keyword when short", QStringLiteral("CITY=TOKYO"), {}},
        {"an ordinary value", QStringLiteral("NODE_ENV=production"), {}},
        {"a word ending one letter from a keyword", QStringLiteral("LOG_DETAIL=verbose"), {}},
        {"an address of a page", QStringLiteral("HOME_URL=https://example.com/Docs2"), {}},
        {"prose", QStringLiteral("The TOKEN field is explained in the README for version 2."), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Match> found = SecretDetector::matchLines({lineOf(c.line)}, everything);
        if (!foundOnlyKind(found, c.kind))
            continue;
        const qsizetype separator = c.line.indexOf(u'=');
        const QRectF value = unitsBox(separator + 1, c.line.size());
        EXPECT_TRUE(found.first().box.contains(value));
        EXPECT_DOUBLE_EQ(found.first().box.right(), value.right() + unit) << "a glyph more after the value";
        EXPECT_GE(found.first().box.left(), separator * unit - 1e-9) << "the name stays visible";
    }
    // A setting's value is hidden only when its category is asked for.
    EXPECT_TRUE(SecretDetector::matchLines({lineOf(QStringLiteral("ADMIN. ENAIL=ops, teamBexample,com"))},
                                           SecretDetector::Categories::fromInt(1))
                    .isEmpty());
}

// The noise mending and the loose shapes must leave ordinary prose alone: the licence's 674 lines of English
// (addresses of pages, section numbers, quotes), as read and with the engine's usual noise (full stops read
// as commas, blanks put after them), cover no line.
TEST(SecretDetector, OrdinaryProseIsNotCovered)
{
    QFile file(QStringLiteral(QUILLO_PROSE_FILE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 500);
    QStringList covered;
    for (const QString &line : lines) {
        QString noisy = line;
        noisy.replace(u'.', u',').replace(QStringLiteral(", "), QStringLiteral(" , "));
        for (const QString &reading : {line, noisy}) {
            if (!SecretDetector::matchLines({lineOf(reading)}, everything).isEmpty())
                covered << reading;
        }
    }
    EXPECT_TRUE(covered.isEmpty()) << covered.join(u'\n').toStdString();
}

// Calls, arguments and quoted values are code, not token text: the loose rule splits words at them.
TEST(SecretDetector, OrdinaryCodeIsNotCovered)
{
    const QString lines[] = {
        QStringLiteral("  window.setTimeout(renderChartV2, 16, rootElement, chartOptions);"),
        QStringLiteral("if (!isValidUuid(\"3f2b8c1e-4d5a-4b6c-9e8f-1a2b3c4d5e6f\")) console.warn(\"old\");"),
        QStringLiteral("if (!isValidUuid(\"9B1DEB4D-3B7D-4BAD-9BDD-2B0D7B3DCB6D\")) return;"),
        QStringLiteral(
            "widget = ChartWidgetV2.builder().withSeries(seriesV3).withOptions(ChartOptionsV2.defaults());"),
        QStringLiteral("element.addEventListener(\"pointerMove\", throttleV2(onPointerMoveHandler, 32));"),
    };
    for (const QString &line : lines) {
        const QList<Match> found = SecretDetector::matchLines({lineOf(line)}, everything);
        EXPECT_TRUE(found.isEmpty()) << line.toStdString() << " covered as "
                                     << found.value(0).kind.toStdString();
    }
}

// At most one cover in 500 lines of ordinary code in several languages (this program's own sources and
// scripts, and a README with badges and JavaScript). Addresses on loopback are addresses: that category
// is left out.
TEST(SecretDetector, CodeOfSeveralLanguagesIsHardlyCovered)
{
    const QString root = QStringLiteral(QUILLO_SOURCE_DIR);
    const QStringList files = {
        QStringLiteral("tests/text/fixtures/chart-widget-readme.md"),
        QStringLiteral("src/text/Redaction.cpp"),
        QStringLiteral("src/text/TextEngine.cpp"),
        QStringLiteral("src/editor/EditorWindow.cpp"),
        QStringLiteral("scripts/install-deps.sh"),
        QStringLiteral("scripts/x-session.sh"),
        QStringLiteral("scripts/check-folder-dependencies.py"),
        QStringLiteral("bench/key-to-file.py"),
        QStringLiteral("tests/services/s3rver/serve.js"),
        QStringLiteral("CMakeLists.txt"),
        QStringLiteral("README.md"),
    };
    qsizetype lineCount = 0;
    QStringList covered;
    for (const QString &name : files) {
        QFile file(root + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << name.toStdString();
        for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            ++lineCount;
            const QList<Match> found = SecretDetector::matchLines(
                {lineOf(line)}, everything & ~SecretDetector::Categories(C::ipAddresses));
            if (!found.isEmpty())
                covered << found.first().kind + QStringLiteral(": ") + line;
        }
    }
    ASSERT_GT(lineCount, 1000);
    EXPECT_LE(covered.size() * 500, lineCount) << covered.join(u'\n').toStdString();
}

TEST(SecretDetector, LongWordsAreMatchedInBoundedRuns)
{
    // One word of 65,536 characters (no token: full stops break it) used to keep the e-mail rule busy for
    // minutes.
    const QString word = QStringLiteral("a.").repeated(32767) + QStringLiteral("ax");
    const QString address = QStringLiteral("jane@example.com");
    const struct
    {
        const char *name;
        QString line;
        QString hidden; // empty: nothing is found
    } cases[] = {
        {"a long word alone", word, {}},
        {"a long word, then an address", word + u' ' + address, address},
        {"a long word of dots after an at sign", QStringLiteral("a@") + QString(65536, u'.'), {}},
        // Mail standards bound the local part to 64 characters; what is hidden is still the whole word.
        {"a local part past 64", QString(70, u'b') + QStringLiteral("@example.com"),
         QString(70, u'b') + QStringLiteral("@example.com")},
        {"a long setting name",
         QStringLiteral("password") + QStringLiteral("_.").repeated(4000) + QStringLiteral("=abcdef"),
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Match> found = SecretDetector::matchLines({lineOf(c.line)}, everything);
        if (c.hidden.isEmpty()) {
            EXPECT_TRUE(found.isEmpty());
            continue;
        }
        ASSERT_EQ(found.size(), 1);
        const qsizetype from = c.line.lastIndexOf(c.hidden);
        EXPECT_EQ(found.first().box, covering(unitsBox(from, from + c.hidden.size()), {}));
    }
}

TEST(SecretDetector, CategoriesChooseTheRules)
{
    const QList<TextObservation> lines{lineOf(QStringLiteral("call 555-123-4567"), 0.1),
                                       lineOf(QStringLiteral("host 10.0.0.1"), 0.2),
                                       lineOf(QStringLiteral("mail a@b.io"), 0.3)};
    const struct
    {
        const char *name;
        int categories;
        QStringList kinds;
    } cases[] = {
        {"none", 0, {}},
        {"the default leaves phones and addresses out", 43, {QStringLiteral("Email")}},
        {"phones", 4, {QStringLiteral("Phone")}},
        {"ip addresses", 16, {QStringLiteral("IP address")}},
        {"all", 63, {QStringLiteral("Phone"), QStringLiteral("IP address"), QStringLiteral("Email")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList kinds;
        for (const Match &match :
             SecretDetector::matchLines(lines, SecretDetector::Categories::fromInt(c.categories)))
            kinds << match.kind;
        EXPECT_EQ(kinds, c.kinds);
    }
}

TEST(SecretDetector, TheFirstRuleNamesAMatchTwoRulesFindAndAContainingMatchWins)
{
    // A source-host token is long enough for the "Token" rule too.
    const QString token = QStringLiteral("ghp_") + QString(40, u'Z');
    QList<Match> found = SecretDetector::matchLines({lineOf(token)}, everything);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().kind, QStringLiteral("GitHub token"));

    // "api_key=" is a Secret over the value only; the value alone is an API key with the same box.
    found =
        SecretDetector::matchLines({lineOf(QStringLiteral("api_key=sk_test_abcdefghijklmnop"))}, everything);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().kind, QStringLiteral("API key"));
}

// A line's reach runs halfway to the lines above and below that share its columns; a line off to the side
// does not bound it, and lines whose boxes overlap never cut into its own box.
TEST(SecretDetector, ALinesReachEndsHalfwayToItsNeighbours)
{
    const auto line = [](double left, double top, double width, double height) {
        return TextObservation{QStringLiteral("x"), QRectF(left, top, width, height), {}};
    };
    const struct
    {
        const char *name;
        QList<TextObservation> lines;
        double top;
        double bottom;
    } cases[] = {
        {"alone: the image's height", {line(0.1, 0.4, 0.5, 0.05)}, 0, 1},
        {"between two lines",
         {line(0.1, 0.3, 0.5, 0.05), line(0.1, 0.4, 0.5, 0.05), line(0.2, 0.5, 0.2, 0.05)},
         0.375,
         0.475},
        {"the nearest above wins",
         {line(0.1, 0.1, 0.5, 0.05), line(0.1, 0.4, 0.5, 0.05), line(0.1, 0.3, 0.5, 0.05)},
         0.375,
         1},
        {"a line in another column is no neighbour",
         {line(0.7, 0.36, 0.2, 0.05), line(0.1, 0.4, 0.5, 0.05)},
         0,
         1},
        {"overlapping boxes keep the line's own",
         {line(0.1, 0.37, 0.5, 0.05), line(0.1, 0.4, 0.5, 0.05), line(0.1, 0.43, 0.5, 0.05)},
         0.4,
         0.45},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype index = c.lines.size() == 1 ? 0 : 1;
        const QRectF reach = SecretDetector::lineReach(c.lines, index);
        EXPECT_DOUBLE_EQ(reach.top(), c.top);
        EXPECT_DOUBLE_EQ(reach.bottom(), c.bottom);
        EXPECT_DOUBLE_EQ(reach.left(), 0);
        EXPECT_DOUBLE_EQ(reach.right(), 1);
    }
    // A hit carries its line's reach.
    const QList<TextObservation> lines{lineOf(QStringLiteral("Nothing here"), 0.1),
                                       lineOf(QStringLiteral("mail ops@example.com now"), 0.2)};
    const QList<Match> found = SecretDetector::matchLines(lines, everything);
    ASSERT_EQ(found.size(), 1);
    EXPECT_DOUBLE_EQ(found.first().reach.top(), 0.175);
    EXPECT_DOUBLE_EQ(found.first().reach.bottom(), 1);
}

// Rows the reader made little of beside a secret are most likely more of it (a key's tail in a font it
// reads badly): covered whole, as parts of that secret. Rows read with confidence, and unsure rows away from
// any secret, stay.
TEST(SecretDetector, UnsureRowsBesideASecretAreCoveredWhole)
{
    const auto row = [](const char *text, double top, float confidence) {
        TextObservation line = lineOf(QString::fromLatin1(text), top);
        line.confidence = confidence;
        return line;
    };
    const struct
    {
        const char *name;
        QList<TextObservation> lines;
        QList<qsizetype> covered; // rows covered whole besides the secret's
    } cases[] = {
        {"unsure row below",
         {row("GITHUB_TOKEN=ghp_R7mQ2xKv9LpW4sTn8YbZ3cHd6FjGu1AeN5oI", 0.2, 80),
          row("rLHlaNaVGro", 0.25, 12)},
         {1}},
        {"unsure row above",
         {row("nESA 2Fza )Oaq", 0.15, 20),
          row("GITHUB_TOKEN=ghp_R7mQ2xKv9LpW4sTn8YbZ3cHd6FjGu1AeN5oI", 0.2, 80)},
         {0}},
        {"sure row below",
         {row("GITHUB_TOKEN=ghp_R7mQ2xKv9LpW4sTn8YbZ3cHd6FjGu1AeN5oI", 0.2, 80),
          row("user@host:~$ ls", 0.25, 60)},
         {}},
        {"unsure row two rows away",
         {row("GITHUB_TOKEN=ghp_R7mQ2xKv9LpW4sTn8YbZ3cHd6FjGu1AeN5oI", 0.2, 80),
          row("user@host:~$ ls", 0.25, 60), row("rLHlaNaVGro", 0.3, 12)},
         {}},
        {"unsure row beside no secret", {row("Nothing here", 0.2, 80), row("rLHlaNaVGro", 0.25, 12)}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Match> found = SecretDetector::matchLines(c.lines, everything);
        for (qsizetype i = 0; i < c.lines.size(); ++i) {
            const bool whole = std::any_of(found.cbegin(), found.cend(), [&](const Match &match) {
                return match.continued && match.box.contains(c.lines[i].box);
            });
            EXPECT_EQ(whole, c.covered.contains(i)) << i;
        }
        EXPECT_EQ(SecretDetector::Match::countSecrets(found),
                  c.name == std::string("unsure row beside no secret") ? 0 : 1);
    }
}

TEST(SecretDetector, DropContainedMatchesKeepsOrderAndTheLargerBox)
{
    const QRectF big(0.1, 0.1, 0.5, 0.2);
    const QRectF inside(0.2, 0.15, 0.1, 0.05);
    const QRectF edge(0.1, 0.1, 0.2, 0.2); // shares the big box's top, left and bottom edges
    const QRectF apart(0.7, 0.7, 0.1, 0.1);
    const struct
    {
        const char *name;
        QList<Match> in;
        QList<Match> out;
    } cases[] = {
        {"same box twice: the first stays", {{"A", big}, {"B", big}}, {{"A", big}}},
        {"inside, before the larger", {{"A", inside}, {"B", big}}, {{"B", big}}},
        {"inside, after the larger", {{"B", big}, {"A", inside}}, {{"B", big}}},
        {"shared edges count as inside", {{"A", edge}, {"B", big}}, {{"B", big}}},
        {"apart: both, in order", {{"A", apart}, {"B", big}}, {{"A", apart}, {"B", big}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SecretDetector::dropContainedMatches(c.in), c.out);
    }
}

TEST(SecretDetector, Luhn)
{
    const struct
    {
        const char *text;
        bool passes;
    } cases[] = {
        {"4111111111111111", true}, {"4111-1111-1111-1111", true},   {"4111 1111 1111 1112", false},
        {"378282246310005", true},  {"6011111111111117", true},      {"000000000000", false},
        {"0000000000000", true},    {"12345678901234567890", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SecretDetector::passesLuhn(QString::fromLatin1(c.text)), c.passes);
    }
}

TEST(SecretDetector, FindsAnEmailAddressInRenderedText)
{
    const QImage page = test::renderText(QSize(620, 120),
                                         {{QStringLiteral("Contact: jane.doe@example.com"), {20, 50}},
                                          {QStringLiteral("Opening hours all week"), {20, 90}}},
                                         QStringLiteral("DejaVu Sans"), 16);
    const QList<Match> found = SecretDetector::detect(page, everything);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().kind, QStringLiteral("Email"));
    // The address starts after "Contact: " and lies on the first line.
    EXPECT_GT(found.first().box.left(), 20.0 / 620 + 0.08);
    EXPECT_LT(found.first().box.bottom(), 70.0 / 120);
    EXPECT_TRUE(SecretDetector::detect(page, {}).isEmpty()) << "no category, no rule";
}

TEST(SecretDetector, FindsADrawnFaceAndGrowsItsBox)
{
    QImage page(200, 200, QImage::Format_RGB32);
    page.fill(QColor(200, 210, 220));
    QPainter painter(&page);
    test::drawFace(painter, QPointF(0, 0), 100);
    painter.end();
    const QList<QRectF> faces = SecretDetector::detectFaces(page);
    ASSERT_EQ(faces.size(), 1);
    // The drawn face spans x 50..150 and y 35..165 (hair from 23); grown, it reaches the hair.
    const QRectF face = faces.first();
    EXPECT_LT(face.left() * 200, 50);
    EXPECT_GT(face.right() * 200, 150);
    EXPECT_LT(face.top() * 200, 23);
    EXPECT_TRUE(SecretDetector::detectFaces(test::whitePage(QSize(100, 100))).isEmpty());

    // A 4K screen is searched at half its size; a face 200 pixels wide there is still found where it is.
    QImage screen = test::gradientScreen(QSize(3840, 2160));
    QPainter onScreen(&screen);
    test::drawFace(onScreen, QPointF(3000, 1500), 200);
    onScreen.end();
    const QList<QRectF> onFourK = SecretDetector::detectFaces(screen);
    ASSERT_EQ(onFourK.size(), 1);
    EXPECT_TRUE(onFourK.first().contains(QPointF((3000 + 200) / 3840.0, (1500 + 200) / 2160.0)));
}

TEST(SecretDetector, FaceBoxesGrowMoreAboveThanBelowAndAreClipped)
{
    const struct
    {
        const char *name;
        QRectF face;
        QRectF grown;
    } cases[] = {
        {"inside", {0.4, 0.4, 0.2, 0.2}, {0.36, 0.33, 0.28, 0.3}},
        {"at the top left", {0.0, 0.05, 0.2, 0.2}, {0.0, 0.0, 0.24, 0.28}},
        {"at the bottom right", {0.9, 0.9, 0.1, 0.1}, {0.88, 0.865, 0.12, 0.135}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF grown = SecretDetector::grownFace(c.face);
        EXPECT_NEAR(grown.left(), c.grown.left(), 1e-9);
        EXPECT_NEAR(grown.top(), c.grown.top(), 1e-9);
        EXPECT_NEAR(grown.width(), c.grown.width(), 1e-9);
        EXPECT_NEAR(grown.height(), c.grown.height(), 1e-9);
    }
}

} // namespace
} // namespace quillo
