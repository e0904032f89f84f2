// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestFonts.h"

#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

// Every test program runs inside a QApplication so that widget, clipboard and screen tests work;
// test mode keeps QStandardPaths away from the user's real folders. Fonts come from the tests' own set,
// before anything asks fontconfig (and so do the programs the tests start).
int main(int argc, char **argv)
{
    qputenv("FONTCONFIG_FILE", quillo::test::testFontConfig().toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
