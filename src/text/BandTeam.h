// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/TextObservation.h"

#include <QImage>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

namespace quillo {

// Reads a page's bands as they are cut, on the calling thread and on the threads of a pool that are free
// at once (at the pool's priority), each band as it would be read alone. Only a few bands are held at a
// time: while as many wait as there are readers, the calling thread reads one itself, so it never waits for
// a helper that has not started. One calling thread.
class BandTeam
{
public:
    using Reader = std::function<std::optional<QList<TextObservation>>(const QImage &band)>;

    // read is called on several threads at once until finish() returns.
    BandTeam(Reader read, QThreadPool &helpers);
    ~BandTeam();
    BandTeam(const BandTeam &) = delete;
    BandTeam &operator=(const BandTeam &) = delete;

    // Queues a band (its own copy of the pixels); false once a band's reading has failed.
    bool add(QImage band);
    // Reads what is left and waits for the helpers' bands: every band's lines in the order added, or nothing
    // when a reading failed. Helpers that start later read nothing.
    std::optional<QList<QList<TextObservation>>> finish();

    // How many helpers started.
    int helpers() const { return m_helpers; }

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    int m_helpers = 0;
};

} // namespace quillo
