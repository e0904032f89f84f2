// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Text read off the screen: the secret rules (over the reading and its mended form) and the link finder, on
// lines as long as the input. Every rule's run is bounded, so no line may hold them up (see -timeout).
#include "FuzzSupport.h"

#include "text/LinkFinder.h"
#include "text/ReaderNoise.h"
#include "text/SecretDetector.h"

#include <cmath>

using namespace quillo;

namespace {

// A line whose units each have a box of their own, blanks without one, as the engine reports them.
TextObservation observed(const QString &text, double top)
{
    TextObservation line{text, QRectF(0, top, 1, 0.01), {}};
    const double unit = 1.0 / std::max<qsizetype>(text.size(), 1);
    for (qsizetype i = 0; i < text.size(); ++i)
        line.unitBoxes.append(text.at(i).isSpace() ? QRectF() : QRectF(i * unit, top, unit, 0.01));
    return line;
}

void checkMended(const QString &line)
{
    const ReaderNoise::Mended mended = ReaderNoise::mend(line);
    fuzzing::check(mended.origin.size() == mended.text.size(), "an origin for every mended unit");
    for (qsizetype i = 0; i < mended.origin.size(); ++i) {
        fuzzing::check(mended.origin[i] >= 0 && mended.origin[i] < line.size(),
                       "an origin inside the reading");
        fuzzing::check(i == 0 || mended.origin[i] >= mended.origin[i - 1], "origins in order");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(fuzzing::bytes(data, size));
    QList<TextObservation> lines;
    const QStringList pieces = text.split(u'\n');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        checkMended(pieces[i]);
        lines.append(observed(pieces[i], std::min(0.99, i * 0.01)));
    }
    for (const SecretDetector::Match &match :
         SecretDetector::matchLines(lines, SecretDetector::Categories::fromInt(63))) {
        fuzzing::check(!match.kind.isEmpty(), "a match without a kind");
        fuzzing::check(!match.box.isEmpty() && std::isfinite(match.box.width()), "a match without a box");
    }
    if (const std::optional<QUrl> link = LinkFinder::firstLink(text))
        fuzzing::check(LinkFinder::isOpenable(*link), "a link that may not be opened", link->toString());
    return 0;
}
