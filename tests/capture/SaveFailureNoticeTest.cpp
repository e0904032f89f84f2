// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/SaveFailureNotice.h"

#include <gtest/gtest.h>

using namespace quillo;

namespace {

TEST(SaveFailureNoticeTest, namesTheFolderAndWhy)
{
    const QString home = QStringLiteral("/home/ann");
    const Error full =
        Error::untranslated(Error::Kind::diskFull, QStringLiteral("Could not save “x”: ENOSPC"));
    const Error odd =
        Error::untranslated(Error::Kind::failed, QStringLiteral("the image could not be encoded"));
    struct Case
    {
        const char *name;
        Error error;
        QString folder;
        QString text;
    };
    const Case cases[] = {
        {"below home", full, QStringLiteral("/home/ann/Pictures/Screenshots"),
         QStringLiteral("Could not save to ~/Pictures/Screenshots: the disk is full")},
        {"home itself, trailing slash", full, QStringLiteral("/home/ann/"),
         QStringLiteral("Could not save to ~: the disk is full")},
        {"a neighbour of home is not home", full, QStringLiteral("/home/ann2/Shots"),
         QStringLiteral("Could not save to /home/ann2/Shots: the disk is full")},
        {"outside home", Error::untranslated(Error::Kind::permissionDenied, QStringLiteral("EACCES")),
         QStringLiteral("/srv/shots"), QStringLiteral("Could not save to /srv/shots: permission denied")},
        {"missing folder", Error::untranslated(Error::Kind::notFound, QStringLiteral("ENOTDIR")),
         QStringLiteral("/home/ann/file/Shots"),
         QStringLiteral("Could not save to ~/file/Shots: the folder does not exist")},
        {"other causes in the error's words", odd, QStringLiteral("/media/usb"),
         QStringLiteral("Could not save to /media/usb: the image could not be encoded")},
        {"a cancel has no words", Error::cancelled(), QStringLiteral("/media/usb"),
         QStringLiteral("Could not save to /media/usb")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SaveFailureNotice notice = SaveFailureNotice::of(c.error, c.folder, home);
        EXPECT_EQ(notice.text(), c.text);
        EXPECT_TRUE(c.text.startsWith(notice.title));
        EXPECT_EQ(notice.detail.has_value(), notice.title != c.text);
    }
}

} // namespace
