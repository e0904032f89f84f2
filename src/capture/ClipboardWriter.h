// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PreferenceTypes.h"

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QUrl>

#include <memory>
#include <optional>

namespace quillo {

class CaptureMimeData;

// Puts captures on the system clipboard. The application keeps serving it after the capture is gone.
class ClipboardWriter : public QObject
{
    Q_OBJECT

public:
    explicit ClipboardWriter(QObject *parent = nullptr);

    // Replaces the clipboard content by one item, by mode:
    //   "File + image": PNG and TIFF, plus the file when one is given;
    //   "Image only":   PNG and TIFF;
    //   "File only":    the file when one is given, else the clipboard ends up empty.
    // PNG is encoded off the interface thread at 72 x scale dots per inch; when it cannot be encoded no
    // image type is offered (the file still is). The future finishes once the clipboard holds the item.
    // A later write wins over an earlier one that is still encoding.
    QFuture<void> write(const QImage &image, const std::optional<QUrl> &file, ClipboardMode mode,
                        double scale);

    // Only a file, whatever the clipboard mode (recordings).
    void writeFile(const QUrl &file);

private:
    void publish(std::unique_ptr<CaptureMimeData> data, quint64 generation);

    quint64 m_generation = 0;
};

} // namespace quillo
