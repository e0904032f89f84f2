// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <memory>
#include <optional>

namespace quillo {

// Clipboard content of a copied capture. It owns what it serves, so the clipboard keeps working after the
// capture itself is gone. PNG bytes are encoded up front (off the interface thread); TIFF is made from them
// only when a program asks for it, since most never do and it is large. The pixels are not kept: the
// clipboard lives as long as nobody copies anything else, and a tall capture's are hundreds of megabytes.
// For the same reason the PNG bytes can move to a private file (moveImageToFile).
class CaptureMimeData : public QMimeData
{
    Q_OBJECT

public:
    static inline const QString pngType = QStringLiteral("image/png");
    static inline const QString tiffType = QStringLiteral("image/tiff");
    static inline const QString uriListType = QStringLiteral("text/uri-list");
    // What GNOME Files (and file managers following it) paste files from: "copy" and one URL per line.
    static inline const QString gnomeFilesType = QStringLiteral("x-special/gnome-copied-files");

    // png: the encoded image, or none to offer no image types at all; TIFF is made from it at 72 x scale
    // dots per inch; file: offered as a file to paste when given.
    CaptureMimeData(const std::optional<QByteArray> &png, double scale, const std::optional<QUrl> &file);
    // Only files to paste, in this order (several captures copied at once).
    explicit CaptureMimeData(const QList<QUrl> &files);
    ~CaptureMimeData() override;

    // Writes the PNG bytes to a new file in folder (a private one) on a worker and, once it is written,
    // serves them from there instead of from memory. They stay in memory when the file cannot be written.
    // The file goes with this object. The future finishes once the bytes are served from the file or kept.
    QFuture<void> moveImageToFile(const QString &folder);
    // The file the PNG bytes are served from; empty while they are in memory.
    QString imageFile() const { return m_pngFile; }

    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;

    // True when nothing at all is offered.
    bool isEmpty() const { return formats().isEmpty(); }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    struct WrittenFile;

    void offerFiles(const QList<QUrl> &files);
    QByteArray tiff() const;
    QByteArray pngFromFile() const;

    bool m_hasImage = false;
    double m_scale = 1;
    mutable std::optional<QByteArray> m_tiff;
    QString m_pngFile;
    // Shared with the worker writing the file: whichever of the two finishes last removes it.
    std::shared_ptr<WrittenFile> m_written;
};

} // namespace quillo
