// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FilingRule.h"
#include "core/StoredArea.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace quillo;
using namespace Qt::StringLiterals;

namespace {

QJsonValue parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray("[") + json + "]").array().at(0);
}

const char *const validRule =
    R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","field":"Window title","contains":"Figma",)"
    R"("folder":"~/Design","enabled":false})";

TEST(FilingRule, decodesEveryField)
{
    const std::optional<FilingRule> rule = FilingRule::fromJson(parse(validRule));
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->id, QUuid(u"0f8fad5b-d9cb-469f-a165-70867728950e"_s));
    EXPECT_EQ(rule->field, FilingRule::Field::title);
    EXPECT_EQ(rule->contains, u"Figma"_s);
    EXPECT_EQ(rule->folder, u"~/Design"_s);
    EXPECT_FALSE(rule->enabled);
}

TEST(FilingRule, encodesUpperCaseIdAndRoundTrips)
{
    FilingRule rule;
    rule.field = FilingRule::Field::kind;
    rule.contains = u"é \"quoted\""_s;
    rule.folder = u"/srv/shots"_s;
    const QJsonObject json = rule.toJson();
    const QString id = json.value(u"id").toString();
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(id, id.toUpper());
    EXPECT_EQ(json.value(u"field"), QJsonValue(u"Capture type"_s));
    EXPECT_EQ(json.value(u"enabled"), QJsonValue(true));
    EXPECT_EQ(json.size(), 5);
    EXPECT_EQ(FilingRule::fromJson(json), rule);
}

TEST(FilingRule, rejectsAnythingButTheExactShape)
{
    struct Case
    {
        const char *name;
        const char *json;
    };
    const Case cases[] = {
        {"field in other letter case",
         R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","field":"window title",)"
         R"("contains":"","folder":"","enabled":true})"},
        {"no enabled", R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","field":"App name","contains":"",)"
                       R"("folder":""})"},
        {"no id", R"({"field":"App name","contains":"","folder":"","enabled":true})"},
        {"no contains", R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","field":"App name","folder":"",)"
                        R"("enabled":true})"},
        {"no folder", R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","field":"App name","contains":"",)"
                      R"("enabled":true})"},
        {"no field",
         R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","contains":"","folder":"","enabled":true})"},
        {"enabled as text",
         R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","field":"App name","contains":"",)"
         R"("folder":"","enabled":"true"})"},
        {"enabled as number", R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","field":"App name",)"
                              R"("contains":"","folder":"","enabled":1})"},
        {"contains as number", R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","field":"App name",)"
                               R"("contains":5,"folder":"","enabled":true})"},
        {"id no UUID", R"({"id":"not-a-uuid","field":"App name","contains":"","folder":"","enabled":true})"},
        {"id in braces", R"({"id":"{0F8FAD5B-D9CB-469F-A165-70867728950E}","field":"App name","contains":"",)"
                         R"("folder":"","enabled":true})"},
        {"id without hyphens", R"({"id":"0F8FAD5BD9CB469FA16570867728950E","field":"App name","contains":"",)"
                               R"("folder":"","enabled":true})"},
        {"id as number", R"({"id":7,"field":"App name","contains":"","folder":"","enabled":true})"},
        {"field as number", R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","field":0,"contains":"",)"
                            R"("folder":"","enabled":true})"},
        {"array", R"(["0F8FAD5B-D9CB-469F-A165-70867728950E"])"},
        {"text", R"("rule")"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FilingRule::fromJson(parse(c.json)), std::nullopt);
    }
}

TEST(FilingRule, acceptsLowerCaseIdAndIgnoresOtherKeys)
{
    const auto rule =
        FilingRule::fromJson(parse(R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","field":)"
                                   R"("App name","contains":"","folder":"","enabled":true,"x":1})"));
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->toJson().value(u"id"), QJsonValue(u"0F8FAD5B-D9CB-469F-A165-70867728950E"_s));
}

TEST(FilingRule, equalityNeedsTheSameId)
{
    FilingRule a;
    FilingRule b = a;
    EXPECT_EQ(a, b);
    b.id = QUuid::createUuid();
    EXPECT_NE(a, b);
    b = a;
    b.enabled = false;
    EXPECT_NE(a, b);
}

TEST(StoredArea, decodesValidShapes)
{
    struct Case
    {
        const char *name;
        const char *json;
        StoredArea expected;
    };
    const Case cases[] = {
        {"example", R"({"displayID":1,"rect":[[120,80],[640,360]]})", {1, QRectF(120, 80, 640, 360)}},
        {"fractions", R"({"displayID":7,"rect":[[0.5,-10.25],[1.5,2]]})", {7, QRectF(0.5, -10.25, 1.5, 2)}},
        {"zero size", R"({"displayID":2,"rect":[[10,10],[0,0]]})", {2, QRectF(10, 10, 0, 0)}},
        {"largest id", R"({"displayID":4294967295,"rect":[[0,0],[1,1]]})", {4294967295u, QRectF(0, 0, 1, 1)}},
        {"whole id as float", R"({"displayID":3.0,"rect":[[0,0],[1,1]]})", {3, QRectF(0, 0, 1, 1)}},
        {"other keys", R"({"displayID":3,"rect":[[0,0],[1,1]],"note":true})", {3, QRectF(0, 0, 1, 1)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<StoredArea> area = StoredArea::fromJson(parse(c.json));
        ASSERT_TRUE(area);
        EXPECT_EQ(area->displayID, c.expected.displayID);
        EXPECT_EQ(area->rect, c.expected.rect);
        EXPECT_EQ(StoredArea::fromJson(area->toJson()), area);
    }
}

TEST(StoredArea, rejectsOtherShapes)
{
    struct Case
    {
        const char *name;
        const char *json;
    };
    const Case cases[] = {
        {"rect with named members", R"({"displayID":1,"rect":{"x":1,"y":2,"width":3,"height":4}})"},
        {"flat rect", R"({"displayID":1,"rect":[1,2,3,4]})"},
        {"three pairs", R"({"displayID":1,"rect":[[1,2],[3,4],[5,6]]})"},
        {"one pair", R"({"displayID":1,"rect":[[1,2]]})"},
        {"triple", R"({"displayID":1,"rect":[[1,2,9],[3,4]]})"},
        {"text in rect", R"({"displayID":1,"rect":[["1",2],[3,4]]})"},
        {"no rect", R"({"displayID":1})"},
        {"no id", R"({"rect":[[1,2],[3,4]]})"},
        {"negative id", R"({"displayID":-1,"rect":[[1,2],[3,4]]})"},
        {"id above 32 bits", R"({"displayID":4294967296,"rect":[[1,2],[3,4]]})"},
        {"fractional id", R"({"displayID":1.5,"rect":[[1,2],[3,4]]})"},
        {"id as text", R"({"displayID":"1","rect":[[1,2],[3,4]]})"},
        {"array", R"([1,[[1,2],[3,4]]])"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StoredArea::fromJson(parse(c.json)), std::nullopt);
    }
}

TEST(StoredArea, equalityIsExact)
{
    const StoredArea a{1, QRectF(0, 0, 100, 100)};
    EXPECT_EQ(a, (StoredArea{1, QRectF(0, 0, 100, 100)}));
    EXPECT_NE(a, (StoredArea{2, QRectF(0, 0, 100, 100)}));
    // QRectF's own comparison would call these equal.
    EXPECT_NE(a, (StoredArea{1, QRectF(0, 0, 100, 100.0000000001)}));
}

} // namespace
