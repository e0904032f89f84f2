// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the whole editor chrome for review, at the default and at a narrow width, in both schemes, with
// a popover open, into <build>/screenshots. The canvas stand-in paints the document as the canvas will.
#include "annotation/AnnotationRenderer.h"
#include "annotation/RenderCaches.h"
#include "annotation/RenderContext.h"
#include "editor/CropBar.h"
#include "editor/EditorRootView.h"
#include "editor/EditorStyleCommands.h"
#include "editor/EditorToolbar.h"
#include "editor/FakeEditorHost.h"
#include "editor/MenuLabelButton.h"
#include "editor/SaveMenuButton.h"
#include "editor/StickerButton.h"
#include "editor/StrokeMenu.h"
#include "ui/Popover.h"
#include "ui/SlidingPill.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTest>

using namespace quillo;
using namespace quillo::test;

namespace {

// The document drawn centred on a checkerboard-grey area, at a fixed zoom.
class DocumentView : public QWidget
{
public:
    DocumentView(EditorDocument &document, double zoom) : m_document(document), m_zoom(zoom) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::surface());
        const QSizeF size = m_document.pointSize() * m_zoom;
        const QPointF origin((width() - size.width()) / 2, (height() - size.height()) / 2);
        painter.translate(origin);
        painter.scale(m_zoom, m_zoom);
        painter.drawImage(QRectF(QPointF(), m_document.pointSize()), m_document.state().image);
        RenderContext context =
            RenderContext::of(painter, m_document, m_caches, devicePixelRatioF() * m_zoom);
        AnnotationRenderer::renderAll(context);
    }

private:
    EditorDocument &m_document;
    double m_zoom;
    RenderCaches m_caches;
};

QImage sampleShot()
{
    QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(248, 248, 250));
    QPainter painter(&image);
    painter.fillRect(0, 0, 1600, 110, QColor(70, 110, 220));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 64, 72));
    for (int i = 0; i < 7; ++i)
        painter.drawRoundedRect(QRectF(120, 220 + i * 100, 700 + (i % 3) * 180, 40), 8, 8);
    painter.setBrush(QColor(250, 180, 80));
    painter.drawEllipse(QPointF(1300, 640), 160, 160);
    return image;
}

class EditorScreenshots : public ::testing::Test
{
protected:
    void SetUp() override { QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR)); }
    void TearDown() override { Theme::setSchemeOverride(std::nullopt); }

    // The root view with the popover drawn over it where it is shown.
    static QImage compose(QWidget &root, QWidget *popover)
    {
        QImage picture = root.grab().toImage();
        if (popover && popover->isVisible()) {
            QPainter painter(&picture);
            painter.drawPixmap(popover->pos() - root.mapToGlobal(QPoint(0, 0)), popover->grab());
        }
        return picture;
    }

    // Until the pill has slid to the selected tool and the style control and floating pieces have faded in.
    static bool settle(EditorRootView &root)
    {
        EditorToolbar &toolbar = *root.toolbar();
        return QTest::qWaitFor([&] {
            const std::optional<Tool> tool = toolbar.selectedTool();
            const bool pillDone =
                !tool || toolbar.pill()->geometry() == toolbar.toolButton(*tool)->geometry();
            const bool barDone = !root.cropBar() || !root.cropBar()->graphicsEffect();
            const bool styleDone = !toolbar.styleControl() || !toolbar.styleControl()->graphicsEffect();
            const bool ghostsGone = root.findChildren<QWidget *>(QStringLiteral("motionGhost")).isEmpty();
            return pillDone && barDone && styleDone && ghostsGone && !root.hint()->graphicsEffect();
        });
    }

    static void expectNoOverlap(const QList<QWidget *> &row)
    {
        for (int i = 1; i < row.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_LE(row[i - 1]->geometry().right(), row[i]->geometry().left());
        }
    }
};

TEST_F(EditorScreenshots, EditorWithPopovers)
{
    struct Size
    {
        const char *name;
        int width;
    };
    for (const Size size : {Size{"titled", 1600}, Size{"wide", 1240}, Size{"narrow", 1180}}) {
        for (Theme::Scheme scheme : {Theme::Scheme::light, Theme::Scheme::dark}) {
            SCOPED_TRACE(size.name);
            Theme::setSchemeOverride(scheme);
            qApp->setPalette(Theme::palette());
            FakeEditorHost host(CaptureResult::create(sampleShot(), 2, CaptureResult::Kind::area));
            TestPreferences preferences;
            FakeColorSampler sampler;
            EditorStyleCommands commands(host, preferences.editor, sampler, host.scheduler());
            EditorDocument &doc = host.document();
            doc.add(Annotation::make(Tool::rect, {50, 130}, {420, 180}, 0xFF4A1C, StrokeSize::m));
            doc.add(Annotation::make(Tool::arrow, {560, 120}, {630, 260}, 0x2F9BFF, StrokeSize::l));
            Annotation label = Annotation::make(Tool::text, {440, 300}, {440, 300}, 0x8B5CF6, StrokeSize::m);
            label.text = QStringLiteral("Looks good");
            label.textPreset = TextPreset::filled;
            doc.add(label);
            EditorRootView root(host, commands, preferences.editor, new DocumentView(doc, 0.62));
            host.setZoom(0.62);
            root.resize(size.width, 800);
            root.show();
            QCoreApplication::processEvents();

            EditorToolbar &toolbar = *root.toolbar();
            expectNoOverlap(QList<QWidget *>{toolbar.commandButton(EditorToolbar::Command::ask),
                                             toolbar.toolButton(Tool::select)});
            expectNoOverlap(QList<QWidget *>{toolbar.toolButton(Tool::spotlight), toolbar.inkButton(),
                                             toolbar.strokeMenu(), toolbar.undoButton(), toolbar.redoButton(),
                                             toolbar.copyButton(), toolbar.saveMenu()});
            EXPECT_LE(toolbar.saveMenu()->geometry().right(), toolbar.width());

            const QString scheme_ = scheme == Theme::Scheme::dark ? "dark" : "light";
            toolbar.toggleInkPopover();
            ASSERT_TRUE(settle(root));
            EXPECT_TRUE(compose(root, toolbar.inkPopover())
                            .save(QStringLiteral(QUILLO_SCREENSHOT_DIR "/editor-%1-ink-%2.png")
                                      .arg(size.name, scheme_)));
            toolbar.inkPopover()->close();

            commands.selectTool(Tool::sticker);
            auto *sticker = qobject_cast<StickerButton *>(toolbar.styleControl());
            ASSERT_NE(sticker, nullptr);
            QCoreApplication::processEvents();
            sticker->togglePopover();
            host.beginCrop();
            ASSERT_TRUE(settle(root));
            EXPECT_TRUE(compose(root, sticker->popover())
                            .save(QStringLiteral(QUILLO_SCREENSHOT_DIR "/editor-%1-crop-sticker-%2.png")
                                      .arg(size.name, scheme_)));
            sticker->popover()->close();
            host.cancelCrop();
            sticker->openPicker();
            ASSERT_TRUE(settle(root));
            EXPECT_TRUE(compose(root, sticker->picker())
                            .save(QStringLiteral(QUILLO_SCREENSHOT_DIR "/editor-%1-emoji-picker-%2.png")
                                      .arg(size.name, scheme_)));
            sticker->picker()->close();
        }
    }
}

} // namespace
