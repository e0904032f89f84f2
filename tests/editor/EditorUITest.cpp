// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditorUI.h"
#include "support/ManualScheduler.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quillo::test {
namespace {

TEST(EditorUI, StartsFreshAndNotifiesOnlyRealChanges)
{
    ManualScheduler scheduler;
    EditorUI ui(scheduler);
    EXPECT_FALSE(ui.crop().has_value());
    EXPECT_EQ(ui.cropAspect(), QStringLiteral("Free"));
    EXPECT_TRUE(ui.cropSnap());
    EXPECT_EQ(ui.zoom(), 1.0);
    EXPECT_FALSE(ui.editingText().has_value());
    EXPECT_FALSE(ui.eyedropping());

    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    const struct
    {
        const char *name;
        std::function<void()> first;
        std::function<void()> again;
        std::function<void()> other;
        const char *signal;
    } cases[] = {
        {"crop", [&] { ui.setCrop(QRectF(1, 2, 30, 40)); }, [&] { ui.setCrop(QRectF(1, 2, 30, 40)); },
         [&] { ui.setCrop(std::nullopt); }, SIGNAL(cropChanged())},
        {"aspect", [&] { ui.setCropAspect(QStringLiteral("16:9")); },
         [&] { ui.setCropAspect(QStringLiteral("16:9")); }, [&] { ui.setCropAspect(QStringLiteral("Free")); },
         SIGNAL(cropAspectChanged())},
        {"snap", [&] { ui.setCropSnap(false); }, [&] { ui.setCropSnap(false); },
         [&] { ui.setCropSnap(true); }, SIGNAL(cropSnapChanged())},
        {"zoom", [&] { ui.setZoom(2); }, [&] { ui.setZoom(2); }, [&] { ui.setZoom(0.5); },
         SIGNAL(zoomChanged())},
        {"editing text from one id to another", [&] { ui.setEditingText(a); }, [&] { ui.setEditingText(a); },
         [&] { ui.setEditingText(b); }, SIGNAL(editingTextChanged())},
        {"eyedropping", [&] { ui.setEyedropping(true); }, [&] { ui.setEyedropping(true); },
         [&] { ui.setEyedropping(false); }, SIGNAL(eyedroppingChanged())},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy spy(&ui, c.signal);
        c.first();
        EXPECT_EQ(spy.size(), 1);
        c.again();
        EXPECT_EQ(spy.size(), 1) << "the same value again is no change";
        c.other();
        EXPECT_EQ(spy.size(), 2);
    }
}

TEST(EditorUI, EachWindowHasItsOwnToasts)
{
    ManualScheduler scheduler;
    EditorUI first(scheduler);
    EditorUI second(scheduler);
    EXPECT_NE(&first.toast(), &second.toast());
}

} // namespace
} // namespace quillo::test
