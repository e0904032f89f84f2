// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The entry of the digest module: the one symbol it exports, over libcrypto's SHA-256.
#include "services/DigestFunctions.h"

#include <QtGlobal>

#include <openssl/evp.h>

namespace {

void *begin()
{
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    if (context && EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(context);
        return nullptr;
    }
    return context;
}

bool update(void *state, const char *bytes, std::size_t count)
{
    return EVP_DigestUpdate(static_cast<EVP_MD_CTX *>(state), bytes, count) == 1;
}

bool finish(void *state, QByteArray *digest)
{
    QByteArray bytes(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(static_cast<EVP_MD_CTX *>(state), reinterpret_cast<unsigned char *>(bytes.data()),
                           &length) != 1)
        return false;
    bytes.truncate(int(length));
    *digest = bytes;
    return true;
}

void release(void *state)
{
    EVP_MD_CTX_free(static_cast<EVP_MD_CTX *>(state));
}

} // namespace

extern "C" Q_DECL_EXPORT const quillo::DigestFunctions *quillo_digest_functions()
{
    static const quillo::DigestFunctions functions = [] {
        quillo::DigestFunctions table;
        table.begin = &begin;
        table.update = &update;
        table.finish = &finish;
        table.free = &release;
        return table;
    }();
    return &functions;
}
