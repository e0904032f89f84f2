// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditorManager.h"

#include "core/AsyncTask.h"
#include "core/CaptureResult.h"
#include "core/Logging.h"
#include "editor/EditorWindowController.h"

#include <QPointer>

namespace quillo {

EditorManager::EditorManager(const EditorWindowServices &services, QObject *parent)
    : EditorService(parent), m_services(services)
{
}

EditorManager::~EditorManager()
{
    // Nothing is asked once the manager is gone.
    const QList<EditorWindowController *> editors = std::exchange(m_editors, {});
    for (EditorWindowController *editor : editors) {
        editor->setManager(nullptr);
        delete editor;
    }
}

void EditorManager::openEditor(std::shared_ptr<CaptureResult> result)
{
    if (!result)
        return;
    // A tall capture keeps its original packed; the editor draws from its pixels, read back on a worker.
    if (const std::optional<QByteArray> packed = result->packedOriginal()) {
        thenOn(runOnWorker([png = *packed] { return CaptureResult::unpacked(png).value_or(QImage()); }), this,
               [this, result](const Result<QImage> &original) {
                   if (original && !original->isNull())
                       result->unpackOriginal(*original);
                   open(*result);
               });
        return;
    }
    open(*result);
}

EditorWindowController *EditorManager::open(const CaptureResult &capture)
{
    auto *controller = new EditorWindowController(capture, m_services);
    controller->setManager(this);
    controller->setOnClose([self = QPointer(this)](EditorWindowController *closing) {
        if (self)
            self->removeEditor(closing);
    });
    m_editors.append(controller);
    controller->show();
    return controller;
}

void EditorManager::removeEditor(EditorWindowController *controller)
{
    if (m_editors.removeAll(controller) > 0)
        controller->deleteLater();
}

QList<UnsavedEditor *> EditorManager::openEditors() const
{
    QList<UnsavedEditor *> editors;
    for (EditorWindowController *editor : m_editors)
        editors << editor;
    return editors;
}

void EditorManager::setPins(PinService &pins)
{
    m_services.pins = &pins;
}

bool EditorManager::hasUnsavedChanges() const
{
    return std::any_of(m_editors.begin(), m_editors.end(),
                       [](const EditorWindowController *editor) { return editor->isDirty(); });
}

std::function<void(bool)> EditorManager::reviewReply(std::function<void(bool)> reply)
{
    return [self = QPointer(this), reply = std::move(reply)](bool goOn) {
        if (!goOn && self) {
            for (EditorWindowController *editor : std::as_const(self->m_editors))
                editor->setCloseConfirmed(false);
        }
        reply(goOn);
    };
}

void EditorManager::reviewBeforeQuit(std::function<void(bool)> reply)
{
    continueReview(reviewReply(std::move(reply)));
}

void EditorManager::continueReview(const std::function<void(bool)> &reply)
{
    for (EditorWindowController *editor : std::as_const(m_editors)) {
        if (editor->isDirty()) {
            editor->askInQuitReview(reply);
            return;
        }
    }
    reply(true);
}

} // namespace quillo
