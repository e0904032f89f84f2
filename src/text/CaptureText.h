// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/BarcodeReader.h"
#include "text/TextRecognizer.h"

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

namespace quillo {

class ScreenToast;
class TextPreferences;

// Capture Text: copies the payloads of the codes in an image (when reading codes is on and there are any),
// otherwise its recognised text, and says what it copied in a toast with a button for the link it holds.
// Reading runs on workers; the clipboard and the toast are touched on the main thread.
class CaptureText : public QObject
{
    Q_OBJECT

public:
    // Hands a link to the desktop; empty: QDesktopServices.
    using OpenUrl = std::function<bool(const QUrl &)>;

    CaptureText(const TextPreferences &prefs, ScreenToast &toast, OpenUrl openUrl = {},
                QObject *parent = nullptr);

    // Finishes once the clipboard and the toast are done.
    QFuture<void> captureText(const QImage &image);
    // Copies non-empty codes, joined by line breaks, and shows their toast.
    void copyCodes(const QList<BarcodeReader::Code> &codes);
    // Opens web links only (the links come from the screen); anything else is refused.
    bool openInDefaultApp(const QUrl &url) const;

    // The tags Capture Text reads in: the chosen one; with none chosen, the locale's language, English and
    // every installed recognition language. Reads the engine's data folder once.
    static QStringList readingLanguages(const QString &chosen, const QString &localeName);

    static QString textTitle(qsizetype lines);
    static QString codesTitle(const QList<BarcodeReader::Code> &codes);
    // One line: line breaks as spaces, at most 120 user-perceived characters.
    static QString detail(const QString &text);

private:
    struct Reading
    {
        QList<BarcodeReader::Code> codes;
        std::optional<TextRecognizer::Result> text; // read only when there is no code
    };

    void copyText(const std::optional<TextRecognizer::Result> &result);
    void show(const QString &title, const std::optional<QString> &detail, const QString &symbol,
              const std::optional<QUrl> &link, const QString &buttonTitle);

    const TextPreferences &m_prefs;
    ScreenToast &m_toast;
    OpenUrl m_openUrl;
};

} // namespace quillo
