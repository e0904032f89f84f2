// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/ImageOps.h"
#include "platform/MappedBlock.h"

#include <QImage>
#include <QList>

#include <cstdint>
#include <optional>
#include <vector>

namespace quillo {

// Joins the frames of one scrolling capture into one tall image. All frames show the same region at the same
// pixel size while the content under it scrolls. Each new frame is matched against the last accepted one by
// compact per-row luma signatures (not pixels) to find how far the content moved up; rows that stay fixed at
// the top (a header) and the bottom (a footer) are kept out of the matching, and only the rows that scrolled
// into view are kept. Used from one thread; join() runs on any.
class Stitcher
{
public:
    // Luma samples of every pixel row, one every max(1, width / sampleWidth) pixels, top to bottom.
    struct RowSignatures
    {
        int samples = 0; // per row; the same for every row of a frame
        std::vector<uint8_t> data;

        int rows() const { return samples > 0 ? int(data.size() / std::size_t(samples)) : 0; }
        const uint8_t *row(int y) const { return data.data() + std::size_t(y) * std::size_t(samples); }
    };

    // What a frame tells about the movement since the last accepted one.
    struct Match
    {
        int header = 0; // rows unchanged at the top
        int footer = 0; // rows unchanged at the bottom
        int shift = 0;  // rows the content moved up; 0 when the frame is not taken
    };

    static constexpr int sampleWidth = 160;

    explicit Stitcher(const QImage &first);

    // Takes the frame when its content moved by a shift that fits; anything else leaves the stitcher as it
    // was (the next frame is then compared with the same last accepted one, so small moves add up).
    void add(const QImage &frame);
    // Pixel rows of the stitched image so far: the first frame's height plus every accepted shift.
    int height() const { return m_height; }
    int header() const { return m_header; }
    int footer() const { return m_footer; }
    // Everything the stitched image is made of, as values: joining them is the long part of a tall capture,
    // so it can run on a worker while the stitcher is gone.
    struct Pieces
    {
        int width = 0;
        int frameHeight = 0;
        int footer = 0;
        QList<QImage> strips;
        std::optional<ImageOps::Bitmap> pending;
        int pendingLo = 0;
        int pendingHi = 0;
        std::optional<QImage> footerImage;
        bool opaque = false; // every frame opaque by its format
    };

    // The stitched image in sRGB: the first frame without its footer, the rows each frame added, then the
    // latest footer once; three bytes a pixel (RGB888) when every frame was opaque, else premultiplied
    // ARGB32 (formats the later readers take without a whole copy). None when no strip can be drawn. Once: it
    // takes the pieces (see takePieces()).
    std::optional<QImage> finalImage();
    // Hands over what finalImage() joins and leaves the stitcher empty. Cheap: nothing is copied.
    Pieces takePieces();
    // finalImage() of the pieces taken; any thread.
    static std::optional<QImage> join(Pieces pieces);
    // Makes the memory the next strip is copied into now, between two frames. A page of memory is slow to
    // touch the first time (very slow in some virtual machines), and a strip always needs new pages: done
    // here, the next add() finds them ready.
    void prepareStrip();

    // The pure steps, public for their tests.
    static RowSignatures rowSignatures(const ImageOps::Bitmap &bitmap);
    // The movement from last to next (both of one frame size); none when next is to be ignored or rejected.
    static std::optional<Match> match(const RowSignatures &last, const RowSignatures &next);

private:
    // Rows [lo, hi) of pending as an image. With a next frame and a shift, a pixel that did not change at its
    // place between the two frames takes the value next shows for that content after the shift, so a static
    // overlay inside the region (a scroll bar, a floating button) is not repeated down the image. Rows above
    // header in either frame are left alone. Three bytes a pixel (RGB888) when opaque. storage: memory to use
    // for the strip when it is large enough.
    static QImage makeStrip(const ImageOps::Bitmap &pending, int lo, int hi, const ImageOps::Bitmap *next,
                            int shift, int header, bool opaque, MappedBlock storage = {});

    // Copies the parts (rows[i] of parts[i] each) into result top to bottom, letting each go once copied.
    static void copyStrips(QList<QImage> &parts, const QList<int> &rows, QImage &result);

    struct Pending
    {
        ImageOps::Bitmap frame;
        int lo = 0;
        int hi = 0;
    };

    int m_width;
    int m_frameHeight;
    QList<QImage> m_strips;
    std::optional<Pending> m_pending;
    RowSignatures m_lastRows;
    int m_header = 0;
    int m_footer = 0;
    std::optional<QImage> m_footerImage;
    MappedBlock m_spare;
    int m_height;
    bool m_opaque;
};

} // namespace quillo
