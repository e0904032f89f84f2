// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/AutostartEntry.h"

#include "core/AtomicFile.h"
#include "core/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace quillo {

namespace {

constexpr qint64 maxEntrySize = 64 * 1024;

// The value of key in the [Desktop Entry] group, none when absent.
std::optional<QString> entryValue(const QStringList &lines, const QString &key)
{
    bool inMainGroup = false;
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup || line.startsWith(u'#'))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0 && line.left(equals).trimmed() == key)
            return line.mid(equals + 1).trimmed();
    }
    return std::nullopt;
}

// The desktop entry string escape of a character that cannot stand in a value as it is; empty for others.
QString stringEscape(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
        return QStringLiteral("\\n");
    case u'\r':
        return QStringLiteral("\\r");
    case u'\t':
        return QStringLiteral("\\t");
    default:
        return {};
    }
}

} // namespace

AutostartEntry::AutostartEntry(QString autostartFolder, QString program)
    : m_folder(std::move(autostartFolder)), m_program(std::move(program))
{
}

QString AutostartEntry::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart");
}

QString AutostartEntry::execArgument(const QString &program)
{
    // Inside double quotes the desktop entry rules escape " ` $ and \ with a backslash; the string rules of
    // the file then escape every backslash once more, and % stands for a field code unless doubled. A line
    // break (legal in a path) is written as the string escape, or it would end the Exec line and start keys
    // of its own.
    QString quoted;
    for (const QChar c : program) {
        if (const QString escape = stringEscape(c); !escape.isEmpty()) {
            quoted += escape;
            continue;
        }
        if (c == u'"' || c == u'`' || c == u'$')
            quoted += QStringLiteral("\\\\");
        else if (c == u'\\')
            quoted += QStringLiteral("\\\\\\");
        else if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    return u'"' + quoted + u'"';
}

QByteArray AutostartEntry::entryText(const QString &program)
{
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=Quillo\n"
                                  "Comment=Screenshots and screen recordings\n"
                                  "Icon=quillo\n"
                                  "Exec=%1\n"
                                  "Terminal=false\n"
                                  "X-GNOME-Autostart-enabled=true\n")
                       .arg(execArgument(program));
    return text.toUtf8();
}

QString AutostartEntry::filePath() const
{
    return m_folder + QStringLiteral("/quillo.desktop");
}

LoginItemBackend::Status AutostartEntry::status() const
{
    // Asked on the interface thread at start: a FIFO or a device there is never waited on nor read without
    // end.
    const Result<QByteArray> bytes = RegularFile::read(filePath(), maxEntrySize, RegularFile::Links::follow);
    if (!bytes)
        return bytes.error().kind == Error::Kind::notFound ? Status::notRegistered : Status::notFound;
    const QStringList lines = QString::fromUtf8(*bytes).split(u'\n');
    const std::optional<QString> exec = entryValue(lines, QStringLiteral("Exec"));
    if (!exec || exec->isEmpty())
        return Status::notFound;
    const auto isFalse = [&](const QString &key, const QString &offValue) {
        const std::optional<QString> value = entryValue(lines, key);
        return value && value->compare(offValue, Qt::CaseInsensitive) == 0;
    };
    if (isFalse(QStringLiteral("Hidden"), QStringLiteral("true")) ||
        isFalse(QStringLiteral("X-GNOME-Autostart-enabled"), QStringLiteral("false")))
        return Status::notRegistered;
    return Status::enabled;
}

bool AutostartEntry::registerItem(QString *error)
{
    if (!QDir().mkpath(m_folder)) {
        if (error)
            *error = QStringLiteral("cannot create the folder %1").arg(m_folder);
        return false;
    }
    const Result<void> written = AtomicFile::write(filePath(), entryText(m_program));
    if (!written && error)
        *error = written.error().userText;
    return written.hasValue();
}

bool AutostartEntry::unregisterItem(QString *error)
{
    QFile file(filePath());
    if (!file.exists() || file.remove())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

} // namespace quillo
