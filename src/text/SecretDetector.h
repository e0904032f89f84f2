// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/TextEngine.h"
#include "text/TextObservation.h"

#include <QFlags>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

namespace quillo {

// Finds what should be hidden before an image is shared: text that looks like a credential, an e-mail
// address, a phone, card or social-security number or an IPv4 address (a fixed table of rules over the
// recognised lines), and faces. Stateless; detect() and detectFaces() block and may run in parallel.
class SecretDetector
{
public:
    // Stored as the integer bit mask (redactCategories); the order is the settings page's.
    enum class Category {
        apiKeys = 1,
        emails = 2,
        phoneNumbers = 4,
        cardNumbers = 8,
        ipAddresses = 16,
        ssns = 32,
    };
    Q_DECLARE_FLAGS(Categories, Category)

    struct Match
    {
        QString kind; // the rule's name, or "Face"
        QRectF box;   // normalised, origin top-left
        // The rows the hidden region may take (normalised; its line and half the gaps to the lines above
        // and below, spanning the width), so that hiding it leaves the neighbours' text; empty: no bound.
        QRectF reach = {};
        // A further part of the secret of an earlier match (the next row of a wrapped token, a key's body):
        // covered, not counted again.
        bool continued = false;
        bool operator==(const Match &other) const = default;
        // The secrets and faces among matches: their number without the continued parts.
        static int countSecrets(const QList<Match> &matches);
    };

    struct Rule
    {
        Category category;
        QString name;
        QString pattern;   // ICU regular expression, compiled without options
        bool luhn = false; // a match counts only when its digits pass passesLuhn
    };

    SecretDetector() = delete;

    static const QList<Rule> &rules();
    // Every category with the label the settings page shows, in order.
    static QList<std::pair<Category, QString>> categoryLabels();

    // The engine set detection reads with: the default languages without dictionary correction, which
    // would turn keys into words.
    static TextEngine::Options engineOptions();
    // Recognises the image's text and matches the rules of those categories; empty when recognition fails.
    static QList<Match> detect(const QImage &image, Categories categories);
    // The rules over recognised lines, line by line, rule by rule, match by match, over each line's reading
    // and that reading with the engine's usual noise mended (ReaderNoise); then contained matches dropped.
    // A hit covers the whole words it touches and a glyph's width more on either side. A "Secret" hides
    // only what follows its first ":" or "=". Each hit's reach is its line's (lineReach). The rows below a
    // private key's "BEGIN" line down to its "END" line, and a line read with low confidence right above or
    // below a line with a secret, are covered whole (continued parts). With the picture the lines were read
    // from, a hit also covers its word as the picture shows it (to the blanks on either side, TextInk), the
    // start of the next row where it runs to its text block's right edge, and a private key's whole block
    // below its "BEGIN" line.
    static QList<Match> matchLines(const QList<TextObservation> &lines, Categories categories,
                                   const QImage &picture = QImage());
    // The rows line i of lines owns: from halfway between it and the nearest line above that shares some of
    // its columns down to halfway to the nearest such line below (the image's edge without one), never
    // less than the line's own box.
    static QRectF lineReach(const QList<TextObservation> &lines, qsizetype i);
    // Faces, each grown by 20 % of its width on either side, 35 % of its height above and 15 % below,
    // clipped to the image; empty when detection fails.
    static QList<QRectF> detectFaces(const QImage &image);
    // The same on a picture already in Format_Grayscale8.
    static QList<QRectF> facesInGrey(const QImage &grey);
    // A face's rectangle as it is hidden (the growth above).
    static QRectF grownFace(const QRectF &face);
    // Luhn mod 10 over the decimal digits of text, which must number 13 to 19.
    static bool passesLuhn(const QString &text);
    // In order, without a match whose box equals one kept before it or lies within another's larger box.
    static QList<Match> dropContainedMatches(const QList<Match> &matches);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SecretDetector::Categories)

} // namespace quillo
