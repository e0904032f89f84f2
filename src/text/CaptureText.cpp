// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/CaptureText.h"

#include "core/AsyncTask.h"
#include "core/Logging.h"
#include "core/TextPreferences.h"
#include "text/LinkFinder.h"
#include "text/OcrLanguages.h"
#include "text/TextEngineModule.h"
#include "ui/HUDWindow.h"
#include "ui/ScreenToast.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLocale>
#include <QPointer>
#include <QPromise>
#include <QTextBoundaryFinder>

#include <memory>

namespace quillo {

namespace {

constexpr int detailLength = 120;

void copyPlainText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

} // namespace

CaptureText::CaptureText(const TextPreferences &prefs, ScreenToast &toast, OpenUrl openUrl, QObject *parent)
    : QObject(parent), m_prefs(prefs), m_toast(toast), m_openUrl(std::move(openUrl))
{
}

QFuture<void> CaptureText::captureText(const QImage &image)
{
    auto done = std::make_shared<QPromise<void>>();
    QFuture<void> future = done->future();
    done->start();
    const bool readCodes = m_prefs.ocrReadCodes();
    const bool keepLineBreaks = m_prefs.ocrKeepLineBreaks();
    // One worker turns the picture grey once for both readers; the text is read only when no code is found.
    const auto read = [image, readCodes, chosen = m_prefs.ocrLanguage(), locale = QLocale().name(),
                       keepLineBreaks] {
        const QStringList languages = readingLanguages(chosen, locale);
        Reading reading;
        const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
        if (readCodes)
            reading.codes = BarcodeReader::readGrey(grey);
        if (reading.codes.isEmpty())
            reading.text = TextRecognizer::recognize(grey, false, languages, keepLineBreaks);
        return reading;
    };
    whenFinished(runOnWorker(read), this, [this, done](const QFuture<Result<Reading>> &answer) {
        const Reading reading = answerOr(answer, Result<Reading>(Error::cancelled())).valueOr({});
        if (reading.codes.isEmpty())
            copyText(reading.text);
        else
            copyCodes(reading.codes);
        done->finish();
    });
    return future;
}

void CaptureText::copyText(const std::optional<TextRecognizer::Result> &result)
{
    if (!result && !TextEngineModule::loadError().isEmpty()) {
        show(tr("Text recognition is unavailable"), TextEngineModule::loadError(),
             QStringLiteral("text.viewfinder"), std::nullopt, {});
        return;
    }
    if (!result || result->text.trimmed().isEmpty()) {
        show(tr("No text found"), std::nullopt, QStringLiteral("text.viewfinder"), std::nullopt, {});
        return;
    }
    copyPlainText(result->text);
    const std::optional<QUrl> link =
        m_prefs.ocrDetectLinks() ? LinkFinder::firstLink(result->text) : std::nullopt;
    show(textTitle(result->lines.size()), detail(result->text), QStringLiteral("text.viewfinder"), link,
         tr("Open Link"));
}

void CaptureText::copyCodes(const QList<BarcodeReader::Code> &codes)
{
    if (codes.isEmpty())
        return;
    QStringList payloads;
    for (const BarcodeReader::Code &code : codes)
        payloads << code.payload;
    const QString joined = payloads.join(u'\n');
    copyPlainText(joined);
    show(codesTitle(codes), detail(joined), QStringLiteral("qrcode.viewfinder"),
         LinkFinder::linkFromPayload(codes.first().payload), tr("Open"));
}

bool CaptureText::openInDefaultApp(const QUrl &url) const
{
    if (!LinkFinder::isOpenable(url)) {
        qCWarning(lcText) << "Quillo did not open a link of scheme" << url.scheme();
        return false;
    }
    return m_openUrl ? m_openUrl(url) : QDesktopServices::openUrl(url);
}

QStringList CaptureText::readingLanguages(const QString &chosen, const QString &localeName)
{
    return OcrLanguages::readingLanguages(chosen, localeName, TextRecognizer::supportedLanguages());
}

QString CaptureText::textTitle(qsizetype lines)
{
    return (lines == 1 ? tr("Copied %1 line of text") : tr("Copied %1 lines of text")).arg(lines);
}

QString CaptureText::codesTitle(const QList<BarcodeReader::Code> &codes)
{
    if (codes.size() == 1)
        return codes.first().isMatrix ? tr("Copied QR code") : tr("Copied barcode");
    return tr("Copied %1 codes").arg(codes.size());
}

QString CaptureText::detail(const QString &text)
{
    QString line = text;
    line.replace(u'\n', u' ');
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, line);
    int count = 0;
    while (graphemes.toNextBoundary() != -1) {
        if (++count == detailLength)
            return line.left(graphemes.position());
    }
    return line;
}

void CaptureText::show(const QString &title, const std::optional<QString> &detail, const QString &symbol,
                       const std::optional<QUrl> &link, const QString &buttonTitle)
{
    std::function<void()> action;
    if (link)
        action = [self = QPointer<CaptureText>(this), url = *link] {
            if (self)
                self->openInDefaultApp(url);
        };
    m_toast.show(title, detail, symbol, link ? std::optional(buttonTitle) : std::nullopt, std::move(action),
                 ScreenToast::noticeDuration);
}

} // namespace quillo
