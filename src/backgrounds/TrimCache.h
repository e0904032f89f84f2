// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/EdgeInsets.h"

#include <QHash>
#include <QImage>

namespace quillo {

class EditorDocument;

// The two costly analyses a composition needs of a document's image (its uniform border and its matching
// gradient), remembered per image. Each table is emptied when it holds six entries and another is added.
// One per process, made by the composition root; main thread only.
class TrimCache
{
public:
    static constexpr int limit = 6;

    EdgeInsets contentInsets(const EditorDocument &document);
    int matchedGradient(const EditorDocument &document);

    // How many times an analysis ran (for tests).
    int computations() const { return m_computations; }

private:
    // Keyed by the image's cache key, which no other picture of the process ever gets: the entries keep
    // no screenshot alive.
    template <typename T, typename Compute>
    T lookUp(QHash<qint64, T> &table, const QImage &image, Compute compute);

    QHash<qint64, EdgeInsets> m_trims;
    QHash<qint64, int> m_gradients;
    int m_computations = 0;
};

} // namespace quillo
