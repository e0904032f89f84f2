// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/GreyRows.h"
#include "core/TextService.h"
#include "support/FakeService.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace quillo::test {

// A text service whose readings wait until the test answers them, in any order.
class ControllableTextService final : public FakeService<TextService>
{
public:
    struct Reading
    {
        QImage image;
        QPointer<QObject> context;
        std::function<void(std::optional<QString>)> done;
    };

    void warmUpRecognizer() override {}
    void captureText(std::shared_ptr<CaptureResult>) override {}
    void translateCapture(std::shared_ptr<CaptureResult>) override {}
    void translationTargets(QObject *, std::function<void(QStringList)> done) override { done({}); }
    QWidget *makeTranslate(const QString &) override { return nullptr; }
    // The rows are read at once into image, as the reading would read them.
    void recognizeInBackground(std::shared_ptr<GreyRows> rows, QObject *context,
                               std::function<void(std::optional<QString>)> done) override
    {
        ++asked;
        QImage image(rows->width(), rows->height(), QImage::Format_Grayscale8);
        if (!rows->read(image.bits(), image.bytesPerLine(), image.height()))
            image = QImage();
        pending.append({image, context, std::move(done)});
    }

    // Answers the oldest reading still waiting.
    void answer(std::optional<QString> text)
    {
        Reading reading = pending.takeFirst();
        if (reading.context)
            reading.done(std::move(text));
    }

    QList<Reading> pending;
    int asked = 0;
};

} // namespace quillo::test
