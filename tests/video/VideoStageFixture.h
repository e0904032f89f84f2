// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/EditorSettings.h"
#include "video/VideoAnnotationDocument.h"
#include "video/VideoAnnotationOverlay.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QUndoStack>
#include <QWidget>

#include <gtest/gtest.h>

namespace quillo::test {

// Stands in for the player view under the overlay: it counts the presses that reach it.
class PressCounter : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        event->accept();
    }
};

// An offscreen stage: a 10 s movie whose picture is 400 x 200 stage points, shown at one view point per stage
// point in a host of 400 x 200 (or wider, with bands at the sides).
class VideoStageFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        doc.configure(400, 200, 10);
        host.resize(400, 200);
        overlay = new VideoAnnotationOverlay(doc, &host);
        host.show();
    }

    static VideoAnnotation make(Tool tool, QPointF start, QPointF end, double from = 0, double to = 3)
    {
        Annotation shape;
        shape.tool = tool;
        shape.start = start;
        shape.end = end;
        shape.color = 0xFF4A1C;
        return {shape, from, to};
    }
    // Adds without an undo step, as a document loaded with annotations.
    VideoAnnotation place(const VideoAnnotation &annotation)
    {
        QList<VideoAnnotation> list = doc.annotations();
        list.append(annotation);
        doc.setAnnotations(list);
        return annotation;
    }

    // Events sent to the overlay as the window would; an ignored press travels on to the host.
    void mouse(QEvent::Type type, QPointF at, Qt::KeyboardModifiers modifiers = {})
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, overlay->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, modifiers);
        QApplication::sendEvent(overlay, &event);
    }
    void drag(QPointF from, QPointF to)
    {
        mouse(QEvent::MouseButtonPress, from);
        for (int step = 1; step <= 4; ++step)
            mouse(QEvent::MouseMove, from + (to - from) * step / 4.0);
        mouse(QEvent::MouseButtonRelease, to);
    }
    void click(QPointF at)
    {
        mouse(QEvent::MouseButtonPress, at);
        mouse(QEvent::MouseButtonRelease, at);
    }
    void doubleClick(QPointF at)
    {
        click(at);
        mouse(QEvent::MouseButtonDblClick, at);
        mouse(QEvent::MouseButtonRelease, at);
    }
    void key(QWidget *to, int key, Qt::KeyboardModifiers modifiers = {}, const QString &text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(to, &press);
    }
    QString lastStep() { return doc.undoStack()->text(doc.undoStack()->index() - 1); }

    VideoAnnotationDocument doc{EditorSettings{}, 1};
    PressCounter host;
    VideoAnnotationOverlay *overlay = nullptr;
};

} // namespace quillo::test
