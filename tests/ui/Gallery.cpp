// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Gallery.h"

#include "platform/PlainWindowSystem.h"
#include "ui/ColorWell.h"
#include "ui/GhostButtonStyle.h"
#include "ui/GradientButtonStyle.h"
#include "ui/HCheckmarkBox.h"
#include "ui/HPopup.h"
#include "ui/HSegmented.h"
#include "ui/HSlider.h"
#include "ui/HToggle.h"
#include "ui/HUDBackground.h"
#include "ui/HUDWindow.h"
#include "ui/HoverFill.h"
#include "ui/IconButtonStyle.h"
#include "ui/IconLibrary.h"
#include "ui/MeshGradientView.h"
#include "ui/ModeTile.h"
#include "ui/ScreenToastView.h"
#include "ui/SegmentButton.h"
#include "ui/SlidingPill.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"
#include "ui/TimerScheduler.h"
#include "ui/ToastCenter.h"
#include "ui/ToastView.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <memory>

namespace quillo {

namespace {

QString stateName(Gallery::State state)
{
    switch (state) {
    case Gallery::State::enabled:
        return QStringLiteral("enabled");
    case Gallery::State::disabled:
        return QStringLiteral("disabled");
    case Gallery::State::pressed:
        return QStringLiteral("pressed");
    }
    return {};
}

QString schemeName()
{
    return Theme::scheme() == Theme::Scheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

QWidget *newSheet()
{
    auto *sheet = new QWidget;
    sheet->setAutoFillBackground(true);
    QPalette palette = sheet->palette();
    palette.setColor(QPalette::Window, Theme::background());
    sheet->setPalette(palette);
    return sheet;
}

QWidget *row(std::initializer_list<QWidget *> widgets)
{
    auto *holder = new QWidget;
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    for (QWidget *w : widgets)
        layout->addWidget(w);
    layout->addStretch();
    return holder;
}

StyledButton *button(std::unique_ptr<ButtonStyle> style, const QString &text, const QString &symbol = {})
{
    auto *b = new StyledButton(std::move(style), text);
    if (!symbol.isEmpty())
        b->setSymbol(symbol);
    return b;
}

QString label(const QVariant &v)
{
    return v.toString();
}

} // namespace

Gallery::Gallery(const QDir &output) : m_output(output) {}

QWidget *Gallery::controlsSheet(State state)
{
    QWidget *sheet = newSheet();
    auto *form = new QFormLayout(sheet);
    form->setContentsMargins(24, 24, 24, 24);
    form->setHorizontalSpacing(24);
    form->setVerticalSpacing(14);

    QList<QAbstractButton *> pressable;
    auto keep = [&pressable](auto *w) {
        pressable.append(w);
        return w;
    };
    form->addRow(
        QStringLiteral("GhostButtonStyle"),
        row({keep(button(std::make_unique<GhostButtonStyle>(8, 28, false), QStringLiteral("Cancel"))),
             keep(button(std::make_unique<GhostButtonStyle>(8, 28, true), QStringLiteral("Bordered")))}));
    form->addRow(
        QStringLiteral("GradientButtonStyle"),
        row({keep(button(std::make_unique<GradientButtonStyle>(8, 28, 14), QStringLiteral("Save"))),
             keep(button(std::make_unique<GradientButtonStyle>(8, 24, 10), QStringLiteral("Open")))}));
    form->addRow(
        QStringLiteral("IconButtonStyle"),
        row({keep(button(std::make_unique<IconButtonStyle>(28, false), {}, QStringLiteral("trash"))),
             keep(button(std::make_unique<IconButtonStyle>(28, true), {}, QStringLiteral("pencil.tip"))),
             keep(button(std::make_unique<IconButtonStyle>(28, false), {},
                         QStringLiteral("arrow.uturn.backward")))}));
    auto *toggleOn = keep(new HToggle(QStringLiteral("Play sounds")));
    toggleOn->setChecked(true);
    auto *toggleOff = keep(new HToggle(QStringLiteral("Show cursor")));
    toggleOn->setFixedWidth(220);
    toggleOff->setFixedWidth(220);
    form->addRow(QStringLiteral("HToggleStyle"), row({toggleOn, toggleOff}));
    auto *checkOn = keep(new QCheckBox(QStringLiteral("Copy to clipboard")));
    checkOn->setChecked(true);
    form->addRow(QStringLiteral("HCheckboxStyle"),
                 row({checkOn, keep(new QCheckBox(QStringLiteral("Save to disk")))}));
    form->addRow(QStringLiteral("HCheckmarkBox"), row({new HCheckmarkBox(true), new HCheckmarkBox(false)}));

    auto *hoverRow = new QLabel(QStringLiteral("   A row with a hover fill   "));
    hoverRow->setMinimumHeight(26);
    HoverFill::apply(hoverRow, 6)->setProgress(1);
    form->addRow(QStringLiteral("HoverFill (hovered)"), row({hoverRow}));

    const QVariantList formats = {QStringLiteral("PNG"), QStringLiteral("JPEG"), QStringLiteral("HEIC")};
    auto *filled = new HSegmented(formats, QStringLiteral("JPEG"), label, true);
    filled->setFixedWidth(300);
    for (QAbstractButton *segment : filled->segments())
        keep(segment);
    form->addRow(QStringLiteral("HSegmented (fill)"), row({filled}));
    auto *native = new HSegmented(formats, QStringLiteral("PNG"), label, false);
    for (QAbstractButton *segment : native->segments())
        keep(segment);
    form->addRow(QStringLiteral("HSegmented"), row({native}));
    auto *pill = new SlidingPill(8);
    pill->setFixedSize(90, 26);
    form->addRow(QStringLiteral("SlidingPill"), row({pill}));
    form->addRow(QStringLiteral("HPopup"),
                 row({new HPopup({QStringLiteral("Desktop"), QStringLiteral("Pictures")},
                                 QStringLiteral("Pictures"), label, 140)}));
    auto *slider = new HSlider(
        2, 0, 3, 1.0, {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L"), QStringLiteral("XL")},
        220);
    auto *plainSlider = new HSlider(0.35, 0, 1, std::nullopt, {}, 220);
    form->addRow(QStringLiteral("HSlider"), row({slider, plainSlider}));
    form->addRow(QStringLiteral("ModeTile"),
                 row({keep(new ModeTile(QStringLiteral("rectangle.dashed"), QStringLiteral("Area"), true)),
                      keep(new ModeTile(QStringLiteral("macwindow.on.rectangle"), QStringLiteral("Window"))),
                      keep(new ModeTile(QStringLiteral("video.fill"), QStringLiteral("Record"))),
                      new ModeTile(QStringLiteral("text.viewfinder"), QStringLiteral("Text"), false, true)}));
    QList<QWidget *> wells;
    for (const Ink &ink : Theme::inks())
        wells.append(keep(new ColorWell(ink.hex, ink.hex == 0xFF4A1C, 20)));
    auto *wellRow = new QWidget;
    auto *wellLayout = new QHBoxLayout(wellRow);
    wellLayout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : wells)
        wellLayout->addWidget(w);
    wellLayout->addStretch();
    form->addRow(QStringLiteral("ColorWell"), wellRow);

    if (state == State::disabled) {
        for (int i = 0; i < form->rowCount(); ++i) {
            if (QLayoutItem *item = form->itemAt(i, QFormLayout::FieldRole); item && item->widget())
                item->widget()->setEnabled(false);
        }
    }
    if (state == State::pressed) {
        for (QAbstractButton *b : pressable) {
            if (auto *kit = qobject_cast<KitButton *>(b))
                kit->showState(true, true);
            else
                b->setDown(true);
        }
        slider->slider()->setSliderDown(true);
        plainSlider->slider()->setSliderDown(true);
    }
    return sheet;
}

QWidget *Gallery::hudSheet()
{
    QWidget *sheet = newSheet();
    // A busy backdrop shows what the glass lets through.
    auto *backdrop = new MeshGradientView({0xFF4A1C, 0x2F9BFF, 0x7ED321, 0x8B5CF6}, true, sheet);
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    column->addWidget(new ScreenToastView(QStringLiteral("Recording saved"),
                                          QStringLiteral("Screen Recording 2026-12-14.mp4"),
                                          QStringLiteral("checkmark.circle.fill"), QStringLiteral("Open")));
    column->addWidget(new ScreenToastView(QStringLiteral("Copied to clipboard"), std::nullopt,
                                          QStringLiteral("doc.on.doc"), std::nullopt));
    column->addWidget(
        new ScreenToastView(QStringLiteral("Upload failed"),
                            QStringLiteral("The server did not answer in time. Check the address in the "
                                           "settings and try again; the capture is kept."),
                            QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("Set Up")));
    auto *plainGlass = new HUDBackground(14, false, 16);
    plainGlass->setFixedSize(260, 90);
    column->addWidget(plainGlass);
    auto *host = new QWidget;
    // Room below the capsule for its whole shadow.
    host->setFixedSize(360, 130);
    static TimerScheduler &clock = TimerScheduler::instance();
    auto *center = new ToastCenter(clock, host);
    auto *toast = new ToastView(*center, host, 10);
    center->show(QStringLiteral("Preset saved"));
    toast->setPresence(1);
    column->addWidget(host);
    column->addStretch();
    sheet->setFixedSize(640, 720);
    backdrop->setGeometry(0, 0, 640, 720);
    backdrop->lower();
    return sheet;
}

QWidget *Gallery::iconSheet()
{
    QWidget *sheet = newSheet();
    auto *grid = new QGridLayout(sheet);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(10);
    const QStringList names = IconLibrary::symbolNames();
    constexpr int columns = 4;
    for (int i = 0; i < names.size(); ++i) {
        auto *icon = new QLabel;
        icon->setPixmap(IconLibrary::pixmap(names[i], 20, Theme::text(), 2));
        auto *name = new QLabel(names[i]);
        name->setFont(Theme::captionFont());
        grid->addWidget(row({icon, name}), i / columns, i % columns);
    }
    return sheet;
}

QWidget *Gallery::meshSheet()
{
    QWidget *sheet = newSheet();
    auto *grid = new QGridLayout(sheet);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setSpacing(12);
    const QList<QList<quint32>> presets = {
        {0x2F9BFF},
        {0xFF4A1C, 0xFFB020},
        {0x8B5CF6, 0xEC4899, 0x2F9BFF},
        {0x0F2027, 0x2C5364, 0x7ED321, 0xFFB020},
        {0xFF4A1C, 0x2F9BFF, 0x7ED321, 0x8B5CF6, 0xFFFFFF},
    };
    for (int i = 0; i < presets.size(); ++i) {
        for (const bool noise : {false, true}) {
            auto *view = new MeshGradientView(presets[i], noise);
            view->setFixedSize(240, 150);
            grid->addWidget(view, i, noise ? 1 : 0);
        }
    }
    return sheet;
}

QImage Gallery::opaquePanel()
{
    // Qt's own window system has no compositor, so the panel takes its no-compositor form.
    PlainWindowSystem windows;
    HUDWindow panel(QRect(0, 0, 10, 10), HUDWindow::status, windows);
    auto *view = new ScreenToastView(QStringLiteral("Copied to clipboard"),
                                     QStringLiteral("Screenshot 2026-12-14.png"),
                                     QStringLiteral("doc.on.doc"), QStringLiteral("Open"));
    panel.setContentWidget(view);
    panel.resize(view->sizeHint());
    panel.show();
    QApplication::processEvents();
    QImage image(panel.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    {
        // What the window shows is its content within its shape; the rest of the screen shows through.
        QPainter painter(&image);
        if (!panel.mask().isEmpty())
            painter.setClipRegion(panel.mask());
        panel.render(&painter, panel.mask().isEmpty() ? QPoint() : panel.mask().boundingRect().topLeft());
    }
    return image;
}

QImage Gallery::focusSheet()
{
    const auto controls = [] {
        QList<QWidget *> list;
        list << button(std::make_unique<GhostButtonStyle>(8, 28, true), QStringLiteral("Cancel"))
             << button(std::make_unique<GradientButtonStyle>(8, 28, 14), QStringLiteral("Save"))
             << button(std::make_unique<IconButtonStyle>(28, false), {}, QStringLiteral("trash"));
        auto *toggle = new HToggle(QStringLiteral("Play sounds"));
        toggle->setFixedWidth(160);
        list << toggle << new SegmentButton(QStringLiteral("JPEG"), false)
             << new ModeTile(QStringLiteral("rectangle.dashed"), QStringLiteral("Area"))
             << new ColorWell(0x2F9BFF, true, 20) << new ColorWell(0xFFFFFF, false, 20)
             << new QCheckBox(QStringLiteral("Copy to clipboard"))
             << new HSlider(0.35, 0, 1, std::nullopt, {}, 160);
        return list;
    }();
    QList<QImage> shots;
    for (QWidget *control : controls) {
        QWidget *holder = newSheet();
        auto *layout = new QHBoxLayout(holder);
        layout->setContentsMargins(8, 8, 8, 8);
        layout->addWidget(control);
        holder->show();
        QApplication::setActiveWindow(holder);
        QWidget *focused = control;
        if (auto *slider = qobject_cast<HSlider *>(control))
            focused = slider->slider();
        focused->setFocus(Qt::TabFocusReason);
        holder->setAttribute(Qt::WA_KeyboardFocusChange);
        QApplication::processEvents();
        QImage shot(holder->size() * 2, QImage::Format_ARGB32_Premultiplied);
        shot.setDevicePixelRatio(2);
        holder->render(&shot);
        shots << shot;
        delete holder;
    }
    int width = 0;
    int height = 0;
    for (const QImage &shot : shots) {
        width += shot.width();
        height = std::max(height, shot.height());
    }
    QImage sheet(width, height, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Theme::background());
    QPainter painter(&sheet);
    int x = 0;
    for (QImage shot : std::as_const(shots)) {
        shot.setDevicePixelRatio(1);
        painter.drawImage(x, 0, shot);
        x += shot.width();
    }
    return sheet;
}

void Gallery::saveImage(const QImage &image, const QString &name)
{
    const QString path = m_output.filePath(name + QStringLiteral(".png"));
    if (image.save(path, "PNG"))
        m_written.append(path);
    else
        m_errors.append(QStringLiteral("could not write ") + path);
}

void Gallery::save(QWidget *sheet, const QString &name)
{
    const std::unique_ptr<QWidget> owner(sheet);
    sheet->adjustSize();
    sheet->show();
    QApplication::processEvents();
    saveImage(sheet->grab().toImage(), name);
    // The same sheet drawn for a display at twice the density: every line and shadow re-rendered.
    QImage sharp(sheet->size() * 2, QImage::Format_ARGB32_Premultiplied);
    sharp.setDevicePixelRatio(2);
    sharp.fill(Qt::transparent);
    sheet->render(&sharp);
    saveImage(sharp, name + QStringLiteral("@2x"));
}

bool Gallery::renderAll()
{
    if (!m_output.mkpath(QStringLiteral("."))) {
        m_errors.append(QStringLiteral("could not create ") + m_output.path());
        return false;
    }
    const QPalette original = QApplication::palette();
    for (const Theme::Scheme scheme : {Theme::Scheme::light, Theme::Scheme::dark}) {
        QApplication::setPalette(original);
        Theme::setSchemeOverride(scheme);
        // Qt's own widgets (check boxes, pop-ups, sliders) draw with the application palette.
        QApplication::setPalette(Theme::palette());
        for (const State state : {State::enabled, State::disabled, State::pressed})
            save(controlsSheet(state), QStringLiteral("controls-%1-%2").arg(schemeName(), stateName(state)));
        save(hudSheet(), QStringLiteral("hud-%1").arg(schemeName()));
        save(iconSheet(), QStringLiteral("icons-%1").arg(schemeName()));
        saveImage(opaquePanel(), QStringLiteral("hud-%1-no-compositor@2x").arg(schemeName()));
        saveImage(focusSheet(), QStringLiteral("focus-%1@2x").arg(schemeName()));
    }
    save(meshSheet(), QStringLiteral("mesh-gradients"));
    Theme::setSchemeOverride(std::nullopt);
    QApplication::setPalette(original);
    return m_errors.isEmpty();
}

} // namespace quillo
