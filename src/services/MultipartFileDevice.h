// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>

namespace quillo {

// A read-only, seekable device that reads as prefix, then the file's bytes, then suffix, byte for byte, so
// that a one-file form can be sent with its file streamed from disk. The file is opened by open(); size()
// is fixed then.
class MultipartFileDevice final : public QIODevice
{
    Q_OBJECT

public:
    MultipartFileDevice(QByteArray prefix, const QString &path, QByteArray suffix, QObject *parent = nullptr);

    // ReadOnly only; false (with the file's error text as errorString()) when the file cannot be read.
    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return false; }
    qint64 size() const override;
    bool seek(qint64 position) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    QByteArray m_prefix;
    QFile m_file;
    QByteArray m_suffix;
    qint64 m_fileSize = 0;
};

} // namespace quillo
