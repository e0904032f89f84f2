// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Service.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <memory>

class QImage;
class QWidget;

namespace quillo {

class CaptureResult;
class GreyRows;

// Text recognition and translation.
class TextService : public Service
{
    Q_OBJECT

public:
    using Service::Service;

    // Loads the recognizer off the main thread at the lowest priority, so that the first Capture Text is
    // quick; nothing waits for it and its errors are ignored.
    virtual void warmUpRecognizer() = 0;
    // A Capture Text or Translate Text selection has begun: the engines a page is read with may load while
    // the user selects. Nothing waits for it.
    virtual void readingRequested() {}
    // Capture Text: recognises the capture's text and puts it on the clipboard.
    virtual void captureText(std::shared_ptr<CaptureResult> capture) = 0;
    // Translate Text: recognises the capture's text and opens it in the Translate window.
    virtual void translateCapture(std::shared_ptr<CaptureResult> capture) = 0;
    // The languages Translate Text can translate into; done runs once on the main thread (with none when
    // nothing can be translated), not after context is gone.
    virtual void translationTargets(QObject *context, std::function<void(QStringList)> done) = 0;
    // An unshown Translate window (the shell shows, registers and tracks it); null when there is none.
    virtual QWidget *makeTranslate(const QString &text) = 0;
    // The text of an image for the history's search: the accurate reading, languages as for Capture Text,
    // lines joined by line feeds. Read from its rows a band at a time (a tall capture is never whole in
    // memory) on a thread of the service's own at idle priority, one image at a time and on that thread
    // alone, so that Capture Text never waits behind it. done runs once on the main thread with the text
    // (none when recognition failed or the rows could not be read), not after context or the service is gone.
    virtual void recognizeInBackground(std::shared_ptr<GreyRows> rows, QObject *context,
                                       std::function<void(std::optional<QString>)> done) = 0;
};

} // namespace quillo
