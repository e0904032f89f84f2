// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/DefaultsStore.h"
#include "core/Logging.h"

#include "core/AtomicFile.h"
#include "core/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <QStandardPaths>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace quillo {

namespace {

void logLine(const QString &message)
{
    qCWarning(lcCore).noquote() << u"Quillo: "_s + message;
}

// Saturates instead of overflowing; JSON numbers are finite.
qint64 toInteger(double number)
{
    constexpr double limit = 9223372036854775807.0;
    if (number >= limit)
        return std::numeric_limits<qint64>::max();
    if (number <= -limit)
        return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(number));
}

std::optional<double> parseNumber(const QString &text)
{
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// Whole numbers stay exact up to the 64-bit range, which a detour through double would not keep.
std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    constexpr qint64 sentinel = std::numeric_limits<qint64>::min();
    const qint64 exact = value.toInteger(sentinel);
    if (exact != sentinel)
        return exact;
    return value.toDouble() == -9223372036854775808.0 ? std::optional<qint64>(sentinel) : std::nullopt;
}

qint64 numberToInteger(const QJsonValue &value)
{
    return wholeNumber(value).value_or(toInteger(value.toDouble()));
}

QString numberText(const QJsonValue &value)
{
    if (const std::optional<qint64> whole = wholeNumber(value))
        return QString::number(*whole);
    return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
}

// Not through a link: a link to a folder is set aside like any other link.
bool isFolder(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

DefaultsStore::DefaultsStore(const QString &path, QObject *parent) : QObject(parent), m_path(path)
{
    load();
    m_writeTimer.setSingleShot(true);
    m_writeTimer.setInterval(writeDelay);
    connect(&m_writeTimer, &QTimer::timeout, this, &DefaultsStore::flush);
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &DefaultsStore::flush);
}

DefaultsStore::~DefaultsStore()
{
    flush();
}

QString DefaultsStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           u"/Quillo/settings.json"_s;
}

void DefaultsStore::load()
{
    const Result<QByteArray> bytes = RegularFile::read(m_path, maxFileBytes, RegularFile::Links::refuse);
    if (!bytes) {
        const Error &error = bytes.error();
        if (error.kind == Error::Kind::notFound)
            return;
        if (error.kind == Error::Kind::permissionDenied || isFolder(m_path)) {
            // Unreadable but present, or a folder that is no file of ours to move: work in memory and leave
            // it alone.
            logLine(u"cannot read the settings file %1 (%2); settings will not be saved"_s.arg(m_path,
                                                                                               error.detail));
            m_writable = false;
            return;
        }
        // A link, a FIFO, a device or an oversized file: set aside like a file that does not parse.
        logLine(u"the settings file %1 is not readable (%2); starting from the defaults"_s.arg(m_path,
                                                                                               error.detail));
        moveAside();
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error == QJsonParseError::NoError && document.isObject()) {
        m_values = document.object();
        return;
    }
    logLine(u"the settings file %1 is not readable (%2); starting from the defaults"_s.arg(
        m_path, error.error == QJsonParseError::NoError ? u"not a JSON object"_s : error.errorString()));
    moveAside();
}

// Keeps the unreadable file for the user under the first free name "<file>.bad", "<file>.bad.2", ...
void DefaultsStore::moveAside()
{
    for (int attempt = 1; attempt <= 100; ++attempt) {
        QString target = m_path + u".bad"_s;
        if (attempt > 1)
            target += u'.' + QString::number(attempt);
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            continue;
        // The entry itself is renamed, whatever it is: QFile::rename would copy where a rename fails, and
        // reading a FIFO blocks. A name taken meanwhile is never replaced, where the file system can say so.
        const QByteArray from = QFile::encodeName(m_path);
        const QByteArray to = QFile::encodeName(target);
        int moved = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (moved != 0 && errno == EINVAL)
            moved = ::rename(from.constData(), to.constData());
        if (moved == 0) {
            logLine(u"the unreadable settings were kept as %1"_s.arg(target));
            return;
        }
        if (errno != EEXIST)
            break;
    }
    logLine(u"cannot move the unreadable settings file %1 aside; settings will not be saved"_s.arg(m_path));
    m_writable = false;
}

bool DefaultsStore::contains(QStringView key) const
{
    return m_values.contains(key);
}

bool DefaultsStore::boolValue(QStringView key) const
{
    const QJsonValue value = m_values.value(key);
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0;
    if (!value.isString())
        return false;
    const QString text = value.toString().trimmed();
    if (text.compare(u"yes", Qt::CaseInsensitive) == 0 || text.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    const std::optional<double> number = parseNumber(text);
    return number && *number != 0;
}

qint64 DefaultsStore::integerValue(QStringView key) const
{
    const QJsonValue value = m_values.value(key);
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    if (value.isDouble())
        return numberToInteger(value);
    if (!value.isString())
        return 0;
    const QString text = value.toString().trimmed();
    bool ok = false;
    const qint64 exact = text.toLongLong(&ok);
    if (ok)
        return exact;
    const std::optional<double> number = parseNumber(text);
    return number ? toInteger(*number) : 0;
}

std::optional<QString> DefaultsStore::stringValue(QStringView key) const
{
    const QJsonValue value = m_values.value(key);
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return numberText(value);
    return std::nullopt;
}

std::optional<QJsonArray> DefaultsStore::arrayValue(QStringView key) const
{
    const QJsonValue value = m_values.value(key);
    if (!value.isArray())
        return std::nullopt;
    return value.toArray();
}

QJsonValue DefaultsStore::jsonValue(QStringView key) const
{
    return m_values.value(key);
}

void DefaultsStore::setValue(QStringView key, const QJsonValue &value)
{
    if (value.isUndefined())
        m_values.remove(key);
    else
        m_values.insert(key, value);
    m_pending = true;
    if (!m_writeTimer.isActive())
        m_writeTimer.start();
}

void DefaultsStore::remove(QStringView key)
{
    setValue(key, QJsonValue(QJsonValue::Undefined));
}

bool DefaultsStore::flush()
{
    m_writeTimer.stop();
    if (!m_pending)
        return true;
    if (!save())
        return false;
    m_pending = false;
    Q_EMIT written();
    return true;
}

bool DefaultsStore::save()
{
    if (!m_writable) {
        logLine(u"settings not saved: %1 could not be read and is left as it is"_s.arg(m_path));
        return false;
    }
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder)) {
        logLine(u"could not save the settings: cannot create the folder %1"_s.arg(folder));
        return false;
    }
    const Result<void> written =
        AtomicFile::write(m_path, QJsonDocument(m_values).toJson(QJsonDocument::Indented));
    if (!written) {
        logLine(u"could not save the settings to %1: %2"_s.arg(m_path, written.error().detail));
        return false;
    }
    return true;
}

} // namespace quillo
