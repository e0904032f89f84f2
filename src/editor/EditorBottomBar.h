// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QAbstractButton;
class QLabel;

namespace quillo {

class DragOutHandle;
class EditorDocument;
class EditorRootViewHost;

// The strip along the bottom of the editor: the image size, the zoom controls, the drag-out handle and the
// current tool with its shortcut.
class EditorBottomBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int height = 36;

    explicit EditorBottomBar(EditorRootViewHost &host, QWidget *parent = nullptr);

    // "2880 × 1800 @2x": the pixel size, with the scale when it is above 1.
    static QString sizeText(const EditorDocument &document);
    static QString zoomText(double zoom);

    QLabel *sizeLabel() const { return m_size; }
    QAbstractButton *zoomButton() const { return m_zoom; }
    QLabel *toolLabel() const { return m_tool; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    EditorRootViewHost &m_host;
    QLabel *m_size;
    QAbstractButton *m_zoom;
    QLabel *m_tool;
};

} // namespace quillo
