// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <variant>

namespace quillo {

// Machine translation on the device, one installed language pair at a time. Both calls block (they may run
// another program), so callers run them on a worker; an implementation holds no state between calls and may
// be called from several threads at once.
class TranslationEngine
{
public:
    // Languages are BCP 47 tags ("en", "es", "en-US"); mode is the engine's own name for the pair.
    struct Pair
    {
        QString source;
        QString target;
        QString mode;
        bool operator==(const Pair &other) const = default;
    };

    struct Failure
    {
        enum class Kind {
            missing,  // the engine is not installed or cannot start
            failed,   // it ran and reported an error
            timedOut, // it ran past its time limit and was stopped
            stopped,  // the caller asked it to stop
        };
        Kind kind = Kind::failed;
        QString detail; // for the log, never shown
    };

    // The whole translation, or why there is none: partial output is never answered.
    using Output = std::variant<QString, Failure>;

    virtual ~TranslationEngine() = default;

    // The pairs installed now; empty when the engine itself is missing.
    virtual QList<Pair> installedPairs() = 0;
    // stopRequested is polled while the engine works; once it answers true the work ends as stopped.
    virtual Output translate(const QString &text, const Pair &pair,
                             const std::function<bool()> &stopRequested) = 0;
};

} // namespace quillo
