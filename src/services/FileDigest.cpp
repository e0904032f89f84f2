// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/FileDigest.h"

#include "core/ModuleTable.h"
#include "services/DigestFunctions.h"

#include <QFile>

#include <memory>
#include <vector>

namespace quillo::FileDigest {

namespace {

constexpr qint64 blockBytes = 1024 * 1024;

using Module = ModuleTable<DigestFunctions>;

} // namespace

Result<QByteArray> sha256(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error::untranslated(Error::Kind::failed, file.errorString());
    const DigestFunctions *module = Module::functions();
    if (!module)
        return Error::unexpected("SHA-256 is not available: the digest module could not be loaded");
    const auto release = [module](void *state) { module->free(state); };
    std::unique_ptr<void, decltype(release)> state(module->begin(), release);
    if (!state)
        return Error::unexpected("SHA-256 is not available from libcrypto");
    std::vector<char> block(blockBytes);
    for (;;) {
        const qint64 read = file.read(block.data(), blockBytes);
        if (read < 0)
            return Error::untranslated(Error::Kind::failed, file.errorString());
        if (read == 0)
            break;
        if (!module->update(state.get(), block.data(), size_t(read)))
            return Error::unexpected("SHA-256 update failed");
    }
    QByteArray digest;
    if (!module->finish(state.get(), &digest))
        return Error::unexpected("SHA-256 final failed");
    return digest;
}

} // namespace quillo::FileDigest
