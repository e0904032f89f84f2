// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/CaptureText.h"

#include "core/AsyncTask.h"
#include "core/Logging.h"
#include "core/TextPreferences.h"
#include "text/LinkFinder.h"
#include "ui/HUDWindow.h"
#include "ui/ScreenToast.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QPointer>
#include <QPromise>
#include <QTextBoundaryFinder>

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
    if (!m_prefs.ocrReadCodes()) {
        recognize(image, done);
        return future;
    }
    whenFinished(runOnWorker([image] { return BarcodeReader::read(image); }), this,
                 [this, image, done](const QFuture<Result<QList<BarcodeReader::Code>>> &read) {
                     const QList<BarcodeReader::Code> codes =
                         answerOr(read, Result<QList<BarcodeReader::Code>>(Error::cancelled())).valueOr({});
                     if (codes.isEmpty()) {
                         recognize(image, done);
                         return;
                     }
                     copyCodes(codes);
                     done->finish();
                 });
    return future;
}

void CaptureText::recognize(const QImage &image, std::shared_ptr<QPromise<void>> done)
{
    const QString language = m_prefs.ocrLanguage();
    const QStringList languages = language.isEmpty() ? QStringList() : QStringList{language};
    const bool keepLineBreaks = m_prefs.ocrKeepLineBreaks();
    using Answer = Result<std::optional<TextRecognizer::Result>>;
    whenFinished(runOnWorker([image, languages, keepLineBreaks] {
                     return TextRecognizer::recognize(image, false, languages, keepLineBreaks);
                 }),
                 this, [this, done](const QFuture<Answer> &read) {
                     copyText(answerOr(read, Answer(Error::cancelled())).valueOr(std::nullopt));
                     done->finish();
                 });
}

void CaptureText::copyText(const std::optional<TextRecognizer::Result> &result)
{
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
