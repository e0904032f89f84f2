// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/SecretDetector.h"

#include "core/Logging.h"
#include "text/TextEngine.h"
#include "text/TextRecognizer.h"

#include <QCoreApplication>
#include <QImage>

#include <unicode/regex.h>

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <memory>
#include <vector>

namespace quillo {

namespace {

using C = SecretDetector::Category;

std::unique_ptr<icu::RegexPattern> compiled(const QString &pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    std::unique_ptr<icu::RegexPattern> result(icu::RegexPattern::compile(
        icu::UnicodeString(reinterpret_cast<const UChar *>(pattern.utf16()), int32_t(pattern.size())), 0,
        where, status));
    if (U_FAILURE(status))
        return nullptr;
    return result;
}

// The UTF-16 ranges of every match of pattern in text.
QList<std::pair<qsizetype, qsizetype>> matchRanges(const icu::RegexPattern &pattern, const QString &text)
{
    QList<std::pair<qsizetype, qsizetype>> ranges;
    const icu::UnicodeString subject(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(subject, status));
    if (!matcher || U_FAILURE(status))
        return ranges;
    while (matcher->find(status) && U_SUCCESS(status)) {
        const int32_t start = matcher->start(status);
        const int32_t end = matcher->end(status);
        if (U_FAILURE(status))
            break;
        ranges.append({start, end});
    }
    return ranges;
}

// The part of a match that is hidden.
std::pair<qsizetype, qsizetype> hiddenRange(const SecretDetector::Rule &rule, const QString &line,
                                            std::pair<qsizetype, qsizetype> range)
{
    if (rule.name != u"Secret")
        return range;
    for (qsizetype i = range.first; i < range.second; ++i) {
        if (line.at(i) == u':' || line.at(i) == u'=')
            return {i + 1, range.second};
    }
    return range;
}

QString cascadeFile()
{
    return QStringLiteral(QUILLO_HAAR_CASCADE_DIR "/haarcascade_frontalface_default.xml");
}

} // namespace

const QList<SecretDetector::Rule> &SecretDetector::rules()
{
    static const QList<Rule> table{
        {C::apiKeys, QStringLiteral("Private key"), QStringLiteral(R"(-----BEGIN [A-Z ]*PRIVATE KEY-----)")},
        {C::apiKeys, QStringLiteral("AWS key"), QStringLiteral(R"(\b(?:AKIA|ASIA)[A-Z0-9]{16}\b)")},
        {C::apiKeys, QStringLiteral("API key"),
         QStringLiteral(R"(\b(?:sk|pk|rk)[-_](?:live|test|proj|ant)[-_A-Za-z0-9]{12,}\b)")},
        {C::apiKeys, QStringLiteral("API key"), QStringLiteral(R"(\bsk-[A-Za-z0-9_\-]{20,}\b)")},
        {C::apiKeys, QStringLiteral("GitHub token"),
         QStringLiteral(R"(\bgh[pousr]_[A-Za-z0-9]{30,}\b|\bgithub_pat_[A-Za-z0-9_]{30,}\b)")},
        {C::apiKeys, QStringLiteral("Slack token"), QStringLiteral(R"(\bxox[baprs]-[A-Za-z0-9\-]{10,}\b)")},
        {C::apiKeys, QStringLiteral("Google key"), QStringLiteral(R"(\bAIza[0-9A-Za-z_\-]{35}\b)")},
        {C::apiKeys, QStringLiteral("JWT"),
         QStringLiteral(R"(\beyJ[A-Za-z0-9_\-]{8,}\.[A-Za-z0-9_\-]{8,}\.[A-Za-z0-9_\-]{8,}\b)")},
        {C::apiKeys, QStringLiteral("Secret"),
         QStringLiteral(R"((?i)\b(password|passwd|pwd|secret|token|api[_ -]?key)\b\s*[:=]\s*\S{4,})")},
        {C::apiKeys, QStringLiteral("Token"),
         QStringLiteral(R"(\b[A-Fa-f0-9]{32,}\b|\b[A-Za-z0-9+/_\-]{40,}={0,2}\b)")},
        {C::emails, QStringLiteral("Email"),
         QStringLiteral(R"([A-Za-z0-9._%+\-]+@[A-Za-z0-9.\-]+\.[A-Za-z]{2,})")},
        {C::phoneNumbers, QStringLiteral("Phone"),
         QStringLiteral(R"((?<!\d)(\+?\d{1,3}[\s.\-]?)?\(?\d{3}\)?[\s.\-]?\d{3}[\s.\-]?\d{4}(?!\d))")},
        {C::cardNumbers, QStringLiteral("Card"), QStringLiteral(R"((?<!\d)(?:\d[ \-]?){13,19}(?!\d))")},
        {C::ipAddresses, QStringLiteral("IP address"),
         QStringLiteral(R"(\b(?:(?:25[0-5]|2[0-4]\d|1?\d?\d)\.){3}(?:25[0-5]|2[0-4]\d|1?\d?\d)\b)")},
        {C::ssns, QStringLiteral("SSN"), QStringLiteral(R"(\b\d{3}-\d{2}-\d{4}\b)")},
    };
    return table;
}

QList<std::pair<SecretDetector::Category, QString>> SecretDetector::categoryLabels()
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("SecretDetector", text); };
    return {{C::apiKeys, tr("API keys & tokens")},  {C::emails, tr("Emails")},
            {C::phoneNumbers, tr("Phone numbers")}, {C::cardNumbers, tr("Card numbers")},
            {C::ipAddresses, tr("IP addresses")},   {C::ssns, tr("SSNs")}};
}

QList<SecretDetector::Match> SecretDetector::detect(const QImage &image, Categories categories)
{
    const QStringList codes = TextRecognizer::engineLanguages({});
    if (codes.isEmpty())
        return {};
    const std::optional<QList<TextObservation>> lines = TextEngine::read(image, {codes, false});
    return lines ? matchLines(*lines, categories) : QList<Match>{};
}

QList<SecretDetector::Match> SecretDetector::matchLines(const QList<TextObservation> &lines,
                                                        Categories categories)
{
    struct Selected
    {
        const Rule *rule;
        std::unique_ptr<icu::RegexPattern> pattern;
    };
    std::vector<Selected> selected;
    for (const Rule &rule : rules()) {
        if (categories.testFlag(rule.category))
            selected.push_back({&rule, compiled(rule.pattern)});
    }
    QList<Match> found;
    for (const TextObservation &line : lines) {
        for (const Selected &s : selected) {
            if (!s.pattern)
                continue;
            for (const auto &range : matchRanges(*s.pattern, line.text)) {
                if (s.rule->category == C::cardNumbers &&
                    !passesLuhn(line.text.mid(range.first, range.second - range.first)))
                    continue;
                const auto hidden = hiddenRange(*s.rule, line.text, range);
                const QRectF box = line.rangeBox(hidden.first, hidden.second);
                if (!box.isEmpty())
                    found.append({s.rule->name, box});
            }
        }
    }
    return dropContainedMatches(found);
}

QList<QRectF> SecretDetector::detectFaces(const QImage &image)
{
    if (image.isNull())
        return {};
    cv::CascadeClassifier cascade;
    if (!cascade.load(cascadeFile().toStdString())) {
        qCWarning(lcText) << "Quillo could not load the face model" << cascadeFile();
        return {};
    }
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    std::vector<cv::Rect> faces;
    try {
        const cv::Mat view(grey.height(), grey.width(), CV_8UC1, const_cast<uchar *>(grey.constBits()),
                           size_t(grey.bytesPerLine()));
        cv::Mat equalised;
        cv::equalizeHist(view, equalised);
        cascade.detectMultiScale(equalised, faces, 1.1, 5, 0, cv::Size(24, 24));
    } catch (const cv::Exception &error) {
        qCWarning(lcText) << "Quillo face detection failed:" << error.what();
        return {};
    }
    QList<QRectF> boxes;
    for (const cv::Rect &face : faces) {
        const QRectF box(double(face.x) / grey.width(), double(face.y) / grey.height(),
                         double(face.width) / grey.width(), double(face.height) / grey.height());
        const QRectF grown = grownFace(box);
        if (!grown.isEmpty())
            boxes.append(grown);
    }
    return boxes;
}

QRectF SecretDetector::grownFace(const QRectF &face)
{
    const QRectF grown(face.x() - 0.2 * face.width(), face.y() - 0.35 * face.height(), 1.4 * face.width(),
                       1.5 * face.height());
    return grown.intersected(QRectF(0, 0, 1, 1));
}

bool SecretDetector::passesLuhn(const QString &text)
{
    QList<int> digits;
    for (const QChar c : text) {
        const int value = c.digitValue();
        if (value >= 0)
            digits.append(value);
    }
    if (digits.size() < 13 || digits.size() > 19)
        return false;
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        int digit = digits.at(digits.size() - 1 - i);
        if (i % 2 == 1) {
            digit *= 2;
            if (digit > 9)
                digit -= 9;
        }
        sum += digit;
    }
    return sum % 10 == 0;
}

QList<SecretDetector::Match> SecretDetector::dropContainedMatches(const QList<Match> &matches)
{
    QList<Match> kept;
    for (const Match &match : matches) {
        const bool repeated =
            std::any_of(kept.cbegin(), kept.cend(), [&](const Match &k) { return k.box == match.box; });
        if (repeated)
            continue;
        // QRectF::contains(QRectF) counts shared edges as inside.
        const bool covered = std::any_of(matches.cbegin(), matches.cend(), [&](const Match &other) {
            return other.box != match.box && other.box.contains(match.box);
        });
        if (!covered)
            kept.append(match);
    }
    return kept;
}

} // namespace quillo
