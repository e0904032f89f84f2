// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/SecretDetector.h"
#include "text/TextEngine.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QRect>

#include <functional>
#include <optional>

namespace quillo {

class EditorDocument;
struct EditorState;
class TextPreferences;

// Hiding what the secret detector finds: the regions to hide (secrets, and faces when asked), the mosaic
// that automatic redaction burns into a capture, and the editable secure-blur annotations of Redact
// Secrets in the editor.
class Redaction
{
public:
    struct Settings
    {
        SecretDetector::Categories categories;
        bool faces = false;
        static Settings of(const TextPreferences &prefs);
    };

    // Pixels kept around a region's box on the left and right, and above and below.
    static constexpr int marginX = 4;
    static constexpr int marginY = 3;
    static constexpr int noise = 14;

    Redaction() = delete;

    // Secrets in the detector's order, then one "Face" match per face, from one scan of the image
    // (ImageScan): its text read once, its faces searched while the text is read. Blocks.
    static QList<SecretDetector::Match> regionsIn(const QImage &image, const Settings &settings);
    // The same with the text read by these engine options (SecretDetector::engineOptions() above); beside
    // runs on a reading thread that has no band left to read (TextEngine::read).
    static QList<SecretDetector::Match> regionsIn(const QImage &image, const Settings &settings,
                                                  const TextEngine::Options &text,
                                                  const std::function<void()> &beside = {});
    // The same on a worker, with the settings read now (main thread); the future never fails.
    static QFuture<QList<SecretDetector::Match>> detectRedactionRegions(const QImage &image,
                                                                        const TextPreferences &prefs);

    // A copy of image with every region pixelated from the source pixels (a later region drawn over an
    // earlier one), opaque; none when no bitmap can be made. Deterministic.
    static std::optional<QImage> pixelateMatches(const QList<SecretDetector::Match> &matches,
                                                 const QImage &image);

    struct Redacted
    {
        QList<SecretDetector::Match> regions; // as regionsIn finds them
        std::optional<QImage> image;          // pixelateMatches of them; none without regions
    };
    // regionsIn and pixelateMatches in one: the copy the mosaic is drawn on is made while the last of the
    // text is read, by a reading thread that would otherwise wait. Blocks.
    static Redacted redact(const QImage &image, const Settings &settings);
    // The mosaic's cell side for an image: min(width, height) / 120, at least 8.
    static int baseBlock(const QSize &size);
    // A region's cell side: a face's cells are at least a ninth of its width.
    static int blockFor(const SecretDetector::Match &match, const QRect &pixels, int base);
    // The pixels a region covers: its box grown by the margins, out to whole pixels, clipped to the image
    // and to the rows of its reach (normalised; empty: the image's), then grown inside those to whole
    // cells, so that no cell at its edge averages only a pixel or two and keeps their colour; where the
    // reach is too short for whole cells, its last row of cells is cut at the reach. Empty when nothing of
    // it lies inside the image.
    static QRect pixelRect(const QRectF &box, const QSize &size, int block, const QRectF &reach = {});

    struct Cover
    {
        QRect rect; // in the image's pixels, whole cells
        int block = 0;
    };
    // What hides a region in an image of size pixels, in a capture's mosaic and under the editor's blur
    // alike: its pixelRect at its own cell side (blockFor). Empty when nothing of it lies inside the image.
    static Cover coverOf(const SecretDetector::Match &match, const QSize &size);

    // Appends one secure-blur annotation per match over its cover (coverOf) in an image of pixels at scale
    // pixels per point, so the editor hides what a capture's mosaic hides.
    static void makeRedactionAnnotations(EditorState &state, const QList<SecretDetector::Match> &matches,
                                         const QSize &pixels, double scale);
    // Covers every region of the document's image with those annotations as one undo step ("Redact
    // Secrets"). The number of secrets and faces (countSecrets; 0: nothing changed), or none when the image
    // was replaced while the detection ran.
    static QFuture<std::optional<int>> redactSecretsInDocument(EditorDocument &document,
                                                               const TextPreferences &prefs);

private:
    // pixelateMatches drawn on result, a copy of image (none when null).
    static std::optional<QImage> pixelateOnto(const QList<SecretDetector::Match> &matches,
                                              const QImage &image, QImage result);
};

} // namespace quillo
