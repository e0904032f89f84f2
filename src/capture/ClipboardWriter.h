// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"
#include "core/PreferenceTypes.h"

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QList>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quillo {

class CaptureMimeData;

// Puts captures on the system clipboard. The application keeps serving it after the capture is gone.
//
// The copy asked for last is the one that ends on the clipboard: each copy takes a turn when it is asked
// for, and content that arrives under an older turn than the newest one taken is dropped. A copy that
// must first write a file takes its turn before writing, so a quicker copy asked for later still wins.
class ClipboardWriter : public QObject
{
    Q_OBJECT

public:
    using Turn = quint64;

    explicit ClipboardWriter(QObject *parent = nullptr);

    // A place in the clipboard's order, for a copy whose content comes later.
    Turn takeTurn();

    // Replaces the clipboard content by one item, by mode:
    //   "File + image": PNG and TIFF, plus the file when one is given;
    //   "Image only":   PNG and TIFF;
    //   "File only":    the file when one is given, else the clipboard ends up empty.
    // PNG is encoded off the interface thread at 72 x scale dots per inch; when it cannot be encoded no
    // image type is offered (the file still is). The future finishes once the clipboard holds the item, or
    // once the item was dropped for a later one.
    QFuture<void> write(const QImage &image, const std::optional<QUrl> &file, ClipboardMode mode,
                        double scale);
    // The same in a turn taken earlier. png: the image already encoded at scale (the export file's own
    // bytes), offered as it is instead of encoding again.
    QFuture<void> write(Turn turn, const QImage &image, const std::optional<QUrl> &file, ClipboardMode mode,
                        double scale, const std::optional<QByteArray> &png = std::nullopt);

    // Only a file, whatever the clipboard mode (recordings).
    void writeFile(const QUrl &file);
    // Only files, in a turn taken earlier (several captures at once); none clears the clipboard.
    void writeFiles(Turn turn, const QList<QUrl> &files);

    // From now on, an image that has lain on the clipboard for the delay moves from memory into a file of the
    // folder answers (CaptureMimeData::moveImageToFile): a copied capture can lie there all day. Nothing
    // moves while the folder answers an Error.
    void keepImagesInFiles(std::function<Result<QString>()> folder,
                           std::chrono::milliseconds delay = std::chrono::minutes(1));
    // The application's folder for them: private, on disk (PrivateTempDir::diskPath), made when missing.
    static Result<QString> imageFolder();

    // The files the clipboard offers from our last write (they must not be deleted while offered).
    QList<QUrl> currentFiles() const { return m_currentFiles; }

private:
    bool isStale(Turn turn) const { return turn != m_lastTurn; }
    void publish(std::unique_ptr<CaptureMimeData> data, const QList<QUrl> &files, Turn turn);

    Turn m_lastTurn = 0;
    std::function<Result<QString>()> m_imageFolder;
    std::chrono::milliseconds m_imageDelay{0};
    QList<QUrl> m_currentFiles;
};

} // namespace quillo
