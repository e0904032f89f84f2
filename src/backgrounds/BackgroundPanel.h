// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSizeF>
#include <QWidget>

class QGraphicsOpacityEffect;
class QScrollArea;

namespace quillo {

class BackgroundPanelAlignment;
class ProportionPicker;
class BackgroundPanelDevice;
class BackgroundPanelPresets;
class BackgroundPanelSliders;
class BackgroundPanelSource;
class BackgroundPanelSwitches;
class BackgroundPreferences;
class BackgroundRecipeEditor;
class BackgroundRenderer;
class EditorDocument;
class HSegmented;
class HToggle;
class ImageFileChooser;
class TrimCache;
class ToastCenter;

// The editor's side panel that puts the screenshot on a background: the on/off switch, the source and its
// choices, padding, corners, shadow and inset, alignment, aspect, device frame, the switches and the saved
// presets. It edits only the document's recipe, each change an undo step of the document. 320 points wide;
// made anew each time it is shown. Main thread only.
class BackgroundPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 320;
    static constexpr int contentWidth = 288;
    static constexpr qreal disabledOpacity = 0.45;

    BackgroundPanel(EditorDocument &document, BackgroundPreferences &prefs, BackgroundRenderer &pictures,
                    TrimCache &trims, ImageFileChooser &chooser, ToastCenter &toasts,
                    QWidget *parent = nullptr);
    ~BackgroundPanel() override;

    BackgroundRecipeEditor &recipeEditor() { return *m_editor; }
    HToggle *enabledSwitch() const { return m_enabled; }
    HSegmented *sourcePicker() const { return m_sourcePicker; }
    // Everything below the header: disabled and dimmed while the background is off.
    QWidget *sections() const { return m_sections; }
    qreal sectionsOpacity() const;
    QScrollArea *scrollArea() const { return m_scroll; }
    BackgroundPanelSource *source() const { return m_source; }
    BackgroundPanelSliders *sliders() const { return m_sliders; }
    BackgroundPanelAlignment *alignment() const { return m_alignment; }
    ProportionPicker *aspect() const { return m_aspect; }
    BackgroundPanelDevice *device() const { return m_device; }
    BackgroundPanelSwitches *switches() const { return m_switches; }
    BackgroundPanelPresets *presets() const { return m_presets; }

signals:
    // The canvas may have changed size: a little later the editor compares its canvas with canvasBefore
    // (points; empty after the padding slider, so that it always fits) and fits its zoom when they differ.
    void refitRequested(const QSizeF &canvasBefore);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makeSections(BackgroundPreferences &prefs, ImageFileChooser &chooser, ToastCenter &toasts);
    void refresh();
    void dimSections(bool dimmed, bool animated);
    void dropDimming();
    std::optional<quint32> displayId() const;

    BackgroundRecipeEditor *m_editor;
    QScrollArea *m_scroll = nullptr;
    HToggle *m_enabled = nullptr;
    HSegmented *m_sourcePicker = nullptr;
    QWidget *m_sections = nullptr;
    QGraphicsOpacityEffect *m_dimming = nullptr;
    BackgroundPanelSource *m_source = nullptr;
    BackgroundPanelSliders *m_sliders = nullptr;
    BackgroundPanelAlignment *m_alignment = nullptr;
    ProportionPicker *m_aspect = nullptr;
    BackgroundPanelDevice *m_device = nullptr;
    BackgroundPanelSwitches *m_switches = nullptr;
    BackgroundPanelPresets *m_presets = nullptr;
};

} // namespace quillo
