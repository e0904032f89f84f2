// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <optional>

namespace quillo {

// A typed key-value store over one JSON settings file. The file is read once, at construction; every write
// replaces the file atomically at once. Reads never touch the disk.
//
// A missing file starts empty. A file that cannot be parsed as a JSON object starts empty too, and is first
// moved aside to "<file>.bad" so that the next write cannot destroy it; when it cannot be moved, the store
// keeps working in memory but never writes over it.
class DefaultsStore
{
public:
    explicit DefaultsStore(const QString &path);

    // <generic config folder>/Quillo/settings.json
    static QString defaultPath();

    QString path() const { return m_path; }

    bool contains(QStringView key) const;

    // Typed reads with the conversions a settings file needs when a value has the wrong kind:
    // true for a non-zero number, or a text that spells one or says yes/true (no/false: false); else false.
    bool boolValue(QStringView key) const;
    // A number (truncated toward zero, saturated at the 64-bit range), a text that spells one, a bool as 0/1;
    // else 0.
    qint64 integerValue(QStringView key) const;
    // A string, or a number as its decimal text; none for anything else.
    std::optional<QString> stringValue(QStringView key) const;
    // Arrays only.
    std::optional<QJsonArray> arrayValue(QStringView key) const;
    // The stored value as it is (Undefined when absent), for keys that hold JSON records natively.
    QJsonValue jsonValue(QStringView key) const;

    // Stores value under key and saves the file; an Undefined value removes the key. The in-memory value
    // changes even when saving fails; false (and a line on stderr) when the file could not be written.
    bool setValue(QStringView key, const QJsonValue &value);
    bool remove(QStringView key);

private:
    void load();
    void moveAside();
    bool save();

    QString m_path;
    QJsonObject m_values;
    // False while an unreadable file that could not be moved aside still sits at m_path.
    bool m_writable = true;
};

} // namespace quillo
