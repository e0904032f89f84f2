// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/GreyRows.h"

#include <QColorSpace>
#include <QImage>
#include <QString>

#include <memory>

namespace quillo {

// The rows of a PNG file decoded a few at a time: only a handful of rows are ever in memory, whatever the
// image's height. The grey levels are those QImage gives the whole decoded image (its colour space
// included). The file stays open until the reader goes, so a file replaced meanwhile is read as it was.
class PngGreyRows final : public GreyRows
{
public:
    // A reader over the file at path. Files this reader does not stream (another format, an interlaced PNG,
    // an unusually wide one) are decoded whole through ImageOps::load instead, with its limits.
    static Result<std::shared_ptr<GreyRows>> open(const QString &path);

    ~PngGreyRows() override;
    PngGreyRows(const PngGreyRows &) = delete;
    PngGreyRows &operator=(const PngGreyRows &) = delete;

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    // A file cut short or damaged fails here, at the first row that cannot be decoded.
    Result<int> read(uchar *into, qsizetype bytesPerLine, int count) override;

    struct Decoder;

private:
    explicit PngGreyRows(std::unique_ptr<Decoder> decoder, QString name);

    std::unique_ptr<Decoder> m_decoder;
    QString m_name;
    int m_width = 0;
    int m_height = 0;
    int m_next = 0;
    QImage m_colour; // a few decoded rows at a time
};

} // namespace quillo
