// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Service.h"

#include <QImage>
#include <QString>

#include <memory>

class QWidget;

namespace quillo {

class CaptureResult;

// Text recognition, translation and questions about an image.
class TextService : public Service
{
    Q_OBJECT

public:
    using Service::Service;

    // Loads the recognizer off the main thread at the lowest priority, so that the first Capture Text is
    // quick; nothing waits for it and its errors are ignored.
    virtual void warmUpRecognizer() = 0;
    // Capture Text: recognises the capture's text and puts it on the clipboard.
    virtual void captureText(std::shared_ptr<CaptureResult> capture) = 0;
    // Translate Text: recognises the capture's text and opens it in the Translate window.
    virtual void translateCapture(std::shared_ptr<CaptureResult> capture) = 0;
    // Unshown windows (the shell shows, registers and tracks them); null when there is none.
    virtual QWidget *makeTranslate(const QString &text) = 0;
    virtual QWidget *makeAskClaude(const QImage &image, double scale) = 0;
};

} // namespace quillo
