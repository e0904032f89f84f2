// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/NamePrompt.h"
#include "capture/Pipeline.h"
#include "capture/PipelineServices.h"
#include "core/CapturePreferences.h"
#include "core/CaptureResult.h"
#include "core/DefaultsStore.h"
#include "support/FakeApplicationShell.h"
#include "support/FakeHistoryService.h"
#include "support/FakeRecordingService.h"
#include "support/FakeSoundEffects.h"
#include "support/FakeUploadService.h"
#include "support/WaitUntil.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QImageReader>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace quillo::test {

// Spins the event loop until the future has finished (false after timeoutMs).
template <typename T> bool waitFor(const QFuture<T> &future, int timeoutMs = 10000)
{
    if (!future.isFinished()) {
        QEventLoop loop;
        QFutureWatcher<T> watcher;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        loop.exec();
    }
    QCoreApplication::processEvents(); // continuations queued by the finish
    return future.isFinished();
}

// Every entry of a folder, hidden ones included, sorted by name; empty for a missing folder.
inline QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// A 40 x 20 picture whose pixels all differ, so that a lost or shifted row shows.
// Bytes as a pasting program reads them, in the given image format.
inline QImage decoded(const QByteArray &bytes, const char *format)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    return QImageReader(&buffer, format).read();
}

inline QImage patterned(int width = 40, int height = 20)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(40 + x * 4 % 200, 60 + y * 9 % 190, (x * y) % 256));
    return image;
}

// Same size and the same colour in every pixel (formats and colour-space tags aside).
inline bool samePixels(const QImage &a, const QImage &b)
{
    if (a.isNull() || a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

inline std::shared_ptr<CaptureResult> screenshot(const QImage &image = patterned(), double scale = 1,
                                                 CaptureResult::Kind kind = CaptureResult::Kind::area,
                                                 CaptureResult::Fields fields = {})
{
    return CaptureResult::create(image, scale, kind, fields);
}

inline CaptureResult::Fields madeAt(const QDateTime &at)
{
    CaptureResult::Fields fields;
    fields.createdAt = at;
    return fields;
}

// A recording result: a still of the movie plus the movie's file.
inline std::shared_ptr<CaptureResult> recording(const QUrl &movie)
{
    CaptureResult::Fields fields;
    fields.videoURL = movie;
    return CaptureResult::create(patterned(), 1, CaptureResult::Kind::area, fields);
}

// The neighbouring services as a log of calls, in the order they came: "lastResult", "lastCaptureURL",
// "history", "upload", "quickAccess", "editor", "videoEditor", "pin", "saveRecording", "alert".
struct ServiceLog
{
    ServiceLog()
    {
        history.retention = 86400;
        history.onAdd = [this](const std::shared_ptr<CaptureResult> &result) {
            calls << QStringLiteral("history");
            fileAtHistory = result->fileURL();
        };
        uploads.onUpload = [this](const std::shared_ptr<CaptureResult> &) {
            calls << QStringLiteral("upload");
        };
    }

    PipelineServices services()
    {
        return PipelineServices{.autoRedact = nullptr,
                                .autoBackground = nullptr,
                                .shell = shell,
                                .history = history,
                                .uploads = uploads,
                                .recording = recording,
                                .sounds = sounds};
    }

    // The steps the pipeline hands on through its signals.
    void watch(Pipeline &pipeline)
    {
        QObject::connect(&pipeline, &Pipeline::quickAccessRequested, &pipeline,
                         [this](const auto &) { calls << QStringLiteral("quickAccess"); });
        QObject::connect(&pipeline, &Pipeline::editorRequested, &pipeline,
                         [this](const auto &) { calls << QStringLiteral("editor"); });
        QObject::connect(&pipeline, &Pipeline::pinRequested, &pipeline,
                         [this](const std::shared_ptr<CaptureResult> &result) {
                             calls << QStringLiteral("pin");
                             pinHistoryIDs << result->historyID();
                         });
    }

    QStringList calls;
    FakeApplicationShell shell{&calls};
    FakeHistoryService history;
    FakeUploadService uploads;
    FakeRecordingService recording{&calls};
    FakeSoundEffects sounds{&calls};
    std::optional<QUrl> fileAtHistory;
    QList<std::optional<QUuid>> pinHistoryIDs;
};

// Settings in a private file, an export folder and a private temporary folder, all inside one QTemporaryDir.
class PipelineFixture : public ::testing::Test
{
protected:
    PipelineFixture() : m_store(m_dir.filePath(QStringLiteral("settings.json"))), m_preferences(m_store)
    {
        m_preferences.setExportLocation(exportFolder());
        for (auto setter : {&CapturePreferences::setAfterSave, &CapturePreferences::setAfterCopy,
                            &CapturePreferences::setAfterUpload, &CapturePreferences::setAfterShowQuickAccess,
                            &CapturePreferences::setAfterAnnotate, &CapturePreferences::setAfterPin,
                            &CapturePreferences::setAskForName})
            (m_preferences.*setter)(false);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }

    QString exportFolder() const { return m_dir.filePath(QStringLiteral("Export")); }
    QString temporaryFolder() const { return m_dir.filePath(QStringLiteral("private-tmp")); }

    Pipeline &pipeline()
    {
        if (!m_pipeline) {
            m_pipeline = std::make_unique<Pipeline>(m_preferences, m_log.services(), temporaryFolder());
            m_log.watch(*m_pipeline);
        }
        return *m_pipeline;
    }

    QTemporaryDir m_dir;
    DefaultsStore m_store;
    CapturePreferences m_preferences;
    ServiceLog m_log;
    std::unique_ptr<Pipeline> m_pipeline;
};

// The open name prompt, once the save has asked (null after timeoutMs).
inline NamePrompt *waitForNamePrompt(int timeoutMs = 10000)
{
    NamePrompt *found = nullptr;
    waitUntil(
        [&found] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *prompt = qobject_cast<NamePrompt *>(widget);
                if (prompt && prompt->isVisible())
                    found = prompt;
            }
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

} // namespace quillo::test
