// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillo::test {

// A settings file in a private temporary folder; the folder "Quillo" is not created up front so that
// the store has to make it.
class SettingsFile
{
public:
    SettingsFile() : m_path(m_dir.path() + QStringLiteral("/Quillo/settings.json")) {}

    QString path() const { return m_path; }
    QString badPath() const { return m_path + QStringLiteral(".bad"); }

    void write(const QByteArray &bytes) const
    {
        QDir().mkpath(m_dir.path() + QStringLiteral("/Quillo"));
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    void write(const QJsonObject &object) const { write(QJsonDocument(object).toJson()); }

    // Null when the file is missing.
    static QByteArray bytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QJsonObject object() const { return QJsonDocument::fromJson(bytes(m_path)).object(); }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace quillo::test
