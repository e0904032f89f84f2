// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringView>
#include <QTimer>

#include <chrono>
#include <optional>

namespace quillo {

// A typed key-value store over one JSON settings file. The file is read once, at construction. Reads never
// touch the disk and see every change at once. Changes are written behind: the first unsaved change starts a
// short timer, and one atomic replacement of the file then saves it with every change made meanwhile. Pending
// changes are also written by flush(), when the application is about to quit, and by the destructor. A write
// that fails keeps them pending for the next change or flush. Main thread only.
//
// A missing file starts empty. A file that cannot be parsed as a JSON object starts empty too, and is first
// moved aside to "<file>.bad" so that the next write cannot destroy it; when it cannot be moved, the store
// keeps working in memory but never writes over it. So is anything that is not a plain, bounded file: a link
// (never read through), a FIFO or a device (never waited on), a file over maxFileBytes. A file we may not
// read stays where it is, and the store then never writes over it either.
class DefaultsStore : public QObject
{
    Q_OBJECT

public:
    // From the first unsaved change to the write.
    static constexpr std::chrono::milliseconds writeDelay{300};
    // Far above any real settings file; a larger one would hold the start for seconds.
    static constexpr qint64 maxFileBytes = 1024 * 1024;

    explicit DefaultsStore(const QString &path, QObject *parent = nullptr);
    ~DefaultsStore() override;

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

    // Stores value under key, to be written shortly; an Undefined value removes the key.
    void setValue(QStringView key, const QJsonValue &value);
    void remove(QStringView key);

    // Writes the pending changes now. True when nothing is left pending; false (and a line on stderr) when
    // the file could not be written, and the changes stay pending.
    bool flush();
    bool hasPendingChanges() const { return m_pending; }

Q_SIGNALS:
    // After each write of the file.
    void written();

private:
    void load();
    void moveAside();
    bool save();

    QString m_path;
    QJsonObject m_values;
    // False while an unreadable file that could not be moved aside still sits at m_path.
    bool m_writable = true;
    bool m_pending = false;
    QTimer m_writeTimer;
};

} // namespace quillo
