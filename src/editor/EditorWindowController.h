// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/EditorState.h"
#include "capture/ImageFileWriter.h"
#include "core/Error.h"
#include "core/UnsavedEditor.h"
#include "editor/EditorKeys.h"
#include "editor/EditorWindowServices.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;

namespace quillo {

class CanvasEditing;
class EditorChromeHost;
class EditorRootView;
class EditorStyleCommands;
class ImageFileChooser;
class CanvasScrollView;
class CanvasView;
class CaptureResult;
class Composer;
class EditorDocument;
class EditorManager;
class EditorUI;
class EditorWindow;

// One editor: its document, view state, canvas in its scroll view and window, and every command of the
// window (zoom, key equivalents, the save sheet on close and quit, and the output commands that take the
// annotated picture out). Main thread only; the manager keeps it alive while its window is open.
class EditorWindowController : public QObject, public UnsavedEditor
{
    Q_OBJECT

public:
    // The window's first frame and zoom on a screen's visible frame (none: no screen, a default frame). It
    // opens at least as wide as the toolbar with its titles (titledToolbar points) where the screen allows,
    // and is never narrower than the toolbar with symbols alone (leastToolbar).
    struct Placement
    {
        QRect frame;
        double fit = 1;
        QSize minimumSize;
    };
    static Placement placement(const std::optional<QRect> &visibleFrame, QSizeF canvas, bool panelOpen,
                               int titledToolbar = 0, int leastToolbar = 0);
    static constexpr QRect defaultVisibleFrame{0, 0, 1440, 900};
    static constexpr double panelAllowance = 320;
    static constexpr int refitDelayMs = 330;

    EditorWindowController(const CaptureResult &capture, const EditorWindowServices &services,
                           QObject *parent = nullptr);
    ~EditorWindowController() override;

    EditorDocument &doc() const { return *m_doc; }
    EditorUI &ui() const { return *m_ui; }
    CanvasView &canvas() const { return *m_canvas; }
    CanvasEditing &canvasEditing() const { return *m_editing; }
    CanvasScrollView &scroll() const { return *m_scroll; }
    EditorWindow &window() const { return *m_window; }
    EditorRootView &rootView() const { return *m_rootView; }
    EditorStyleCommands &styleCommands() const { return *m_styleCommands; }
    const WindowSystem &windowSystem() const { return m_services.windows; }

    void setManager(EditorManager *manager);
    void setOnClose(std::function<void(EditorWindowController *)> onClose) { m_onClose = std::move(onClose); }

    void show();

    // Unsaved changes: the document differs from the state at opening or at the last save (a switched-off
    // background's settings never count), unless the close was already confirmed.
    bool isDirty() const override;
    static bool sameContent(const std::optional<EditorState> &a, const std::optional<EditorState> &b);
    bool closeConfirmed() const { return m_closeConfirmed; }
    void setCloseConfirmed(bool confirmed) { m_closeConfirmed = confirmed; }
    const std::optional<EditorState> &savedState() const { return m_savedState; }

    // The save sheet on close: Save (when it succeeds) or Don't Save close the window, Cancel keeps it.
    void confirmClose();
    // The save sheet in a quit review, which then goes on with the next editor with changes.
    void confirmBeforeQuit(std::function<void(bool)> reply) override;
    // The same for a review under way (reply already comes from EditorManager::reviewReply).
    void askInQuitReview(std::function<void(bool)> reply);
    bool isAsking() const { return m_asking; }

    // Window events.
    bool windowShouldClose();
    void windowWillClose();
    bool handleKeyEquivalent(const QKeyEvent &event);
    // A plain key no control used (a button had the keyboard): the canvas's, unless a text is typed.
    bool handleUnusedKey(const QKeyEvent &event);
    void run(EditorKeys::Command command);

    // Zoom: by a factor (or to actual size), to fit the window, and the re-fit after a canvas change.
    void zoom(double factor, bool actualSize);
    void fitToWindow();
    void refit();
    void refitAfterCanvasChange(QSizeF previousSize);
    void refitLater();

    // Output commands.
    std::optional<QImage> renderImage();
    bool save();
    void saveAs();
    void finishSaveAs(const QImage &image, const std::optional<QString> &path);
    void copy();
    void pin();
    void upload();
    void copyText();
    void askClaude();
    // Asks about an image the chrome made (a region of the picture).
    void askAbout(const QImage &image, double scale);
    // Covers the secrets found in the picture itself, as one undo step.
    void redactSecrets();
    // The picture as a new file in the private temporary folder, pruned with the pipeline's own.
    std::optional<QString> writeTemporaryFile(const QImage &image);
    // The same, encoded and written on a worker (a 5K HEIC takes seconds); the future finishes on the main
    // thread once the file is kept.
    QFuture<std::optional<QString>> writeTemporaryFileOnWorker(const QImage &image);
    // The share menu, under anchor (the window's content when none), and its four entries.
    void share(QWidget *anchor = nullptr);
    void openWith();
    void showInFiles();
    void email();
    void copyPath();

    // Which output commands can run now (their service is part of this build).
    bool canUpload() const;
    bool canCopyText() const;
    bool canAskClaude() const;
    bool canPin() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<ImageFileWriter::Job> temporaryFileJob(const QImage &image);
    void keepWrittenTemporaryFile(const Result<QString> &written);
    void makeChrome();
    void keepKeysOnCanvas(QWidget *focus);
    void askToSave(std::function<void(bool)> answer);
    void showFailure(const Error &error, const QString &folder);
    void shareFile(const std::function<void(const QString &)> &action);
    QString proposedFileName() const;
    void applyMagnification(double magnification, bool animated);

    EditorWindowServices m_services;
    std::unique_ptr<Composer> m_composer;
    std::unique_ptr<EditorUI> m_ui;
    std::unique_ptr<EditorDocument> m_doc;
    std::unique_ptr<EditorWindow> m_window;
    CanvasView *m_canvas;
    CanvasEditing *m_editing;
    CanvasScrollView *m_scroll;
    EditorChromeHost *m_chromeHost;
    EditorStyleCommands *m_styleCommands;
    EditorRootView *m_rootView;
    std::unique_ptr<ImageFileChooser> m_imageChooser;
    std::function<void(EditorWindowController *)> m_onClose;
    QPointer<EditorManager> m_manager;
    // A control that took the focus by a press: the keys go back once the button is released, since a
    // button that loses the focus while held drops its click.
    QPointer<QWidget> m_pressedControl;
    bool m_dockRequested = false;
    std::optional<EditorState> m_savedState;
    bool m_closeConfirmed = false;
    bool m_asking = false;
    // The reply of a quit review waiting on this editor's sheet: handed on if the editor goes first.
    std::function<void(bool)> m_pendingQuitReply;
    bool m_closed = false;
};

} // namespace quillo
