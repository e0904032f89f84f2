// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/EditorService.h"
#include "editor/EditorWindowServices.h"

#include <QList>

#include <functional>
#include <memory>

namespace quillo {

class EditorWindowController;

// Opens annotation editors, keeps each alive while its window is open and walks the ones with unsaved
// changes when the application quits. One per process, made by the composition root. Main thread only.
class EditorManager final : public EditorService
{
    Q_OBJECT

public:
    explicit EditorManager(const EditorWindowServices &services, QObject *parent = nullptr);
    ~EditorManager() override;

    bool isAvailable() const override { return true; }
    void openEditor(std::shared_ptr<CaptureResult> result) override;
    QList<UnsavedEditor *> openEditors() const override;
    // The pins, made after the editor; editors opened from now on offer them.
    void setPins(PinService &pins);

    // The open editors in opening order.
    const QList<EditorWindowController *> &editors() const { return m_editors; }
    EditorWindowController *open(const CaptureResult &capture);
    void removeEditor(EditorWindowController *controller);
    bool hasUnsavedChanges() const;

    // Asks each editor with unsaved changes in turn; reply gets true when all were saved or discarded,
    // false as soon as one is cancelled.
    void reviewBeforeQuit(std::function<void(bool)> reply);
    // reply, wrapped so that a cancelled review forgets the answers it collected: an editor answered
    // "Don't Save" in it asks again when it is closed later with its changes.
    std::function<void(bool)> reviewReply(std::function<void(bool)> reply);
    // The next step of a review already under way (reply is wrapped).
    void continueReview(const std::function<void(bool)> &reply);

private:
    EditorWindowServices m_services;
    QList<EditorWindowController *> m_editors;
};

} // namespace quillo
