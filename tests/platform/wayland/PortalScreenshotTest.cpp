// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/PortalScreenshot.h"
#include "platform/wayland/PortalPermissionBackend.h"
#include "support/FakeScreenshotPortal.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

// Runs under its own session bus (dbus-run-session), where the double plays the portal.

using namespace quillo;
using Outcome = PortalScreenshot::Answer::Outcome;

namespace {

std::optional<PortalScreenshot::Answer> takeOne(PortalScreenshot &portal)
{
    std::optional<PortalScreenshot::Answer> answer;
    portal.take([&](PortalScreenshot::Answer a) { answer = std::move(a); });
    EXPECT_TRUE(test::waitUntil([&] { return answer.has_value(); }));
    return answer;
}

} // namespace

TEST(PortalScreenshotTest, RequestPathFollowsTheCallersUniqueName)
{
    const struct
    {
        const char *unique, *token, *path;
    } rows[] = {
        {":1.42", "quillo1", "/org/freedesktop/portal/desktop/request/1_42/quillo1"},
        {":1.7", "t", "/org/freedesktop/portal/desktop/request/1_7/t"},
        {":12.345.6", "a_b", "/org/freedesktop/portal/desktop/request/12_345_6/a_b"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.unique);
        EXPECT_EQ(PortalScreenshot::requestPath(row.unique, row.token), QString::fromLatin1(row.path));
    }
}

// Every answer of the portal, as fast as it can be: right behind the call's reply.
TEST(PortalScreenshotTest, ResponsesBecomeOutcomes)
{
    const struct
    {
        uint response;
        Outcome outcome;
    } rows[] = {{0, Outcome::taken}, {1, Outcome::refused}, {2, Outcome::failed}};
    test::FakeScreenshotPortal fake;
    PortalScreenshot portal(QDBusConnection::sessionBus());
    ASSERT_TRUE(portal.available());
    for (const auto &row : rows) {
        SCOPED_TRACE(row.response);
        const QString uri = QStringLiteral("file:///run/still-%1.png").arg(row.response);
        fake.setResponse(row.response, uri);
        const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
        const std::optional<PortalScreenshot::Answer> answer = takeOne(portal);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->outcome, row.outcome);
        EXPECT_EQ(answer->uri, row.response == 0 ? uri : QString());
        EXPECT_GE(answer->asked, before);
        if (row.response != 0) {
            EXPECT_FALSE(answer->message.isEmpty());
        }
    }
    // Each call asked without a dialog, with a token of its own, on the handle the protocol gives.
    const QList<test::FakeScreenshotPortal::Request> requests = fake.requests();
    ASSERT_EQ(requests.size(), 3);
    for (const test::FakeScreenshotPortal::Request &request : requests) {
        EXPECT_EQ(request.options.value("interactive").toBool(), false);
        EXPECT_EQ(request.caller, QDBusConnection::sessionBus().baseService());
        EXPECT_EQ(request.handle, PortalScreenshot::requestPath(
                                      request.caller, request.options.value("handle_token").toString()));
    }
    EXPECT_NE(requests[0].handle, requests[1].handle);
}

TEST(PortalScreenshotTest, MissingInterfaceIsUnavailable)
{
    const struct
    {
        const char *name;
        bool portalRuns;
    } rows[] = {{"no portal on the bus", false}, {"a portal without Screenshot", true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        std::optional<test::FakeScreenshotPortal> fake;
        if (row.portalRuns)
            fake.emplace(false);
        PortalScreenshot portal(QDBusConnection::sessionBus());
        EXPECT_FALSE(portal.available());
        const std::optional<PortalScreenshot::Answer> answer = takeOne(portal);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->outcome, Outcome::unavailable);
        EXPECT_TRUE(answer->message.contains("portal"));
        // The permission step shows why Grant cannot help.
        PortalPermissionBackend permissions(portal, {});
        EXPECT_FALSE(permissions.isGranted(PermissionBackend::Permission::screenRecording));
        const auto reason = permissions.unavailableReason(PermissionBackend::Permission::screenRecording);
        ASSERT_TRUE(reason);
        EXPECT_TRUE(reason->contains("screenshot portal"));
        EXPECT_FALSE(permissions.unavailableReason(PermissionBackend::Permission::accessibility));
    }
}

TEST(PortalScreenshotTest, APortalWithScreenshotLeavesNoReasonToShow)
{
    test::FakeScreenshotPortal fake;
    PortalScreenshot portal(QDBusConnection::sessionBus());
    PortalPermissionBackend permissions(portal, {});
    EXPECT_TRUE(permissions.isGranted(PermissionBackend::Permission::screenRecording));
    EXPECT_FALSE(permissions.unavailableReason(PermissionBackend::Permission::screenRecording));
}

// One request at a time: the second waits for the first's answer, so two stills written to one file
// never swap.
TEST(PortalScreenshotTest, OneRequestInFlight)
{
    test::FakeScreenshotPortal fake;
    fake.setResponse(std::nullopt);
    PortalScreenshot portal(QDBusConnection::sessionBus());
    QStringList answers;
    portal.take([&](PortalScreenshot::Answer a) { answers.append(a.uri); });
    portal.take([&](PortalScreenshot::Answer a) { answers.append(a.uri); });
    ASSERT_TRUE(test::waitUntil([&] { return fake.requests().size() == 1; }));
    fake.answer(fake.requests()[0].handle, 0, QStringLiteral("file:///first.png"));
    ASSERT_TRUE(test::waitUntil([&] { return fake.requests().size() == 2; }));
    EXPECT_EQ(answers, QStringList{QStringLiteral("file:///first.png")});
    fake.answer(fake.requests()[1].handle, 0, QStringLiteral("file:///second.png"));
    ASSERT_TRUE(test::waitUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers,
              (QStringList{QStringLiteral("file:///first.png"), QStringLiteral("file:///second.png")}));
}

// A portal that never answers fails the request in time; its late answer changes nothing, and the next
// request gets its own.
TEST(PortalScreenshotTest, TimeOutIgnoresTheLateAnswer)
{
    test::FakeScreenshotPortal fake;
    fake.setResponse(std::nullopt);
    PortalScreenshot portal(QDBusConnection::sessionBus(), std::chrono::milliseconds(300));
    QList<PortalScreenshot::Answer> answers;
    portal.take([&](PortalScreenshot::Answer a) { answers.append(std::move(a)); });
    ASSERT_TRUE(test::waitUntil([&] { return answers.size() == 1; }));
    EXPECT_EQ(answers[0].outcome, Outcome::failed);
    ASSERT_EQ(fake.requests().size(), 1);

    portal.take([&](PortalScreenshot::Answer a) { answers.append(std::move(a)); });
    ASSERT_TRUE(test::waitUntil([&] { return fake.requests().size() == 2; }));
    fake.answer(fake.requests()[0].handle, 0, QStringLiteral("file:///late.png"));
    fake.answer(fake.requests()[1].handle, 0, QStringLiteral("file:///timely.png"));
    ASSERT_TRUE(test::waitUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers[1].outcome, Outcome::taken);
    EXPECT_EQ(answers[1].uri, QStringLiteral("file:///timely.png"));
    // Nothing more arrives for the first.
    EXPECT_FALSE(test::waitUntil([&] { return answers.size() > 2; }, 300));
}
