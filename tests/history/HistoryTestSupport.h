// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CaptureResult.h"
#include "core/DefaultsStore.h"
#include "core/HistoryPreferences.h"
#include "core/Preferences.h"
#include "history/HistoryRecordCodec.h"
#include "history/HistoryStore.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace quillo::test {

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A 40 x 20 picture whose quadrants differ, so that a swapped or scaled image shows.
inline QImage quadrants(QColor topLeft = Qt::red)
{
    QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::blue);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            image.setPixelColor(x, y, topLeft);
    return image;
}

// Pixel for pixel, whatever format or colour space tag the images carry.
inline bool samePixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int row = 0; row < x.height(); ++row) {
        if (std::memcmp(x.constScanLine(row), y.constScanLine(row), size_t(x.width()) * 4) != 0)
            return false;
    }
    return true;
}

// A history root in a temporary folder, the real settings store, and a clock the test moves.
class HistoryFixture : public ::testing::Test
{
protected:
    QString root() const { return m_dir.filePath(QStringLiteral("History")); }
    QString folder(const QUuid &id) const { return root() + u'/' + HistoryRecordCodec::canonicalUuid(id); }
    QString file(const QUuid &id, const char *name) const { return folder(id) + u'/' + QLatin1String(name); }

    // A store over the root, loaded (and so pruned).
    std::unique_ptr<HistoryStore> open()
    {
        auto store = std::make_unique<HistoryStore>(
            HistoryStore::Dependencies{.prefs = m_prefs, .root = root(), .now = [this] { return m_now; }});
        EXPECT_TRUE(waitUntil([&] { return store->isLoaded(); }));
        return store;
    }

    std::shared_ptr<CaptureResult> capture(const QImage &image, double scale = 1,
                                           std::optional<QDateTime> createdAt = std::nullopt)
    {
        CaptureResult::Fields fields;
        fields.appName = QStringLiteral("Terminal");
        fields.createdAt = createdAt.value_or(m_now);
        return CaptureResult::create(image, scale, CaptureResult::Kind::window, fields);
    }

    Result<HistoryItem> record(const QUuid &id) const
    {
        return HistoryRecordCodec::decode(fileBytes(file(id, "meta.json")));
    }

    void setRetention(qint64 value) { m_prefs.history().setHistoryRetention(value); }

    QTemporaryDir m_dir;
    DefaultsStore m_settings{m_dir.filePath(QStringLiteral("settings.json"))};
    Preferences m_prefs{m_settings};
    QDateTime m_now = QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
};

} // namespace quillo::test
