// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"

#include <QByteArrayView>
#include <QString>

#include <memory>

namespace quillo {

// One exported file, written in the target folder under no name the user sees and given its final name only
// once whole, so that a process killed at any point never leaves an empty or partial file under a real
// name. The file has no name at all where the file system allows it (a kill leaves nothing); elsewhere it
// is a hidden temporary. Naming never overwrites: a name that is taken gives way to the next number
// ("Shot 2.png"). Copies share the file; the last one to go removes it unless it was named.
class BatchExportFile
{
public:
    // Room a numbered name may need beyond its base: " " and six digits.
    static constexpr int numberBytes = 7;

    static Result<BatchExportFile> create(const QString &folder);

    Result<void> write(QByteArrayView bytes);
    // Everything written is on disk.
    Result<void> finish();
    // Gives the file the first free name among fileName, "base 2.ext", "base 3.ext", ... and answers its
    // path.
    Result<QString> publish(const QString &fileName);

private:
    struct State;
    explicit BatchExportFile(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    std::shared_ptr<State> m_state;
};

} // namespace quillo
