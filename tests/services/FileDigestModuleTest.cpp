// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/FileDigest.h"
#include "support/MappedLibraries.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quillo {
namespace {

// libcrypto is mapped by the first file hashed (an upload), not by a program that never hashes one; the
// digest is SHA-256 of the file's bytes across its reading blocks (1 MiB), and an unreadable file says why.
TEST(FileDigestModule, LibcryptoIsMappedOnlyOnceAFileIsHashedAndDigestsMatch)
{
    EXPECT_EQ(mappedLibraries({"/libcrypto."}), QStringList()) << "mapped before any file was hashed";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"three bytes", QByteArray("abc")},
        {"one block exactly", QByteArray(1024 * 1024, 'q')},
        {"across blocks", QByteArray(2 * 1024 * 1024 + 17, '\x5a')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(dir.filePath(QString::fromLatin1(c.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        const Result<QByteArray> digest = FileDigest::sha256(file.fileName());
        ASSERT_TRUE(digest) << digest.error().detail.toStdString();
        EXPECT_EQ(*digest, QCryptographicHash::hash(c.bytes, QCryptographicHash::Sha256));
    }
    EXPECT_EQ(mappedLibraries({"/libcrypto."}), QStringList{QStringLiteral("/libcrypto.")});

    const Result<QByteArray> missing = FileDigest::sha256(dir.filePath(QStringLiteral("gone")));
    ASSERT_FALSE(missing);
    EXPECT_FALSE(missing.error().detail.isEmpty());
}

} // namespace
} // namespace quillo
