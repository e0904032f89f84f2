// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/FileDigest.h"

#include <QFile>

#include <openssl/evp.h>

#include <memory>
#include <vector>

namespace quillo::FileDigest {

namespace {

constexpr qint64 blockBytes = 1024 * 1024;

struct DigestContextDeleter
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};

} // namespace

Result<QByteArray> sha256(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error::untranslated(Error::Kind::failed, file.errorString());
    std::unique_ptr<EVP_MD_CTX, DigestContextDeleter> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return Error::unexpected("SHA-256 is not available from libcrypto");
    std::vector<char> block(blockBytes);
    for (;;) {
        const qint64 read = file.read(block.data(), blockBytes);
        if (read < 0)
            return Error::untranslated(Error::Kind::failed, file.errorString());
        if (read == 0)
            break;
        if (EVP_DigestUpdate(context.get(), block.data(), size_t(read)) != 1)
            return Error::unexpected("SHA-256 update failed");
    }
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), reinterpret_cast<unsigned char *>(digest.data()), &length) != 1)
        return Error::unexpected("SHA-256 final failed");
    digest.truncate(int(length));
    return digest;
}

} // namespace quillo::FileDigest
