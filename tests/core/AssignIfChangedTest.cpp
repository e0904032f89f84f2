// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AssignIfChanged.h"

#include <QObject>
#include <QSignalSpy>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace quillo::test {

class Observed : public QObject
{
    Q_OBJECT

public:
    double number = 0;
    std::optional<QString> text;

    void setNumber(double value) { assignIfChanged(number, value, this, &Observed::numberChanged); }
    // The signal carries the stored value, read after the assignment.
    void setText(const std::optional<QString> &value)
    {
        assignIfChanged(text, value, this, &Observed::textChanged, text);
    }

signals:
    void numberChanged();
    void textChanged(const std::optional<QString> &now);
};

namespace {

TEST(AssignIfChangedTest, ANumberChangesOnlyWhenItDiffersExactly)
{
    struct Case
    {
        const char *name;
        double before;
        double after;
        bool changes;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"same value", 2.5, 2.5, false},
        {"new value", 2.5, 3, true},
        {"no tolerance: 0.1 + 0.2 is not 0.3", 0.1 + 0.2, 0.3, true},
        {"negative zero equals zero", 0, -0.0, false},
        {"not a number never equals itself", nan, nan, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Observed observed;
        observed.number = c.before;
        QSignalSpy spy(&observed, &Observed::numberChanged);
        EXPECT_EQ(assignIfChanged(observed.number, c.after, &observed, &Observed::numberChanged), c.changes);
        EXPECT_EQ(spy.count(), c.changes ? 1 : 0);
        // Bit for bit: a change stores the new value, no change leaves the old one (0 stays +0).
        const double &kept = c.changes ? c.after : c.before;
        EXPECT_EQ(std::memcmp(&observed.number, &kept, sizeof(double)), 0);
        observed.setNumber(c.after);
        if (!std::isnan(c.after)) {
            EXPECT_EQ(spy.count(), c.changes ? 1 : 0) << "setting it again is no change";
        }
    }
}

TEST(AssignIfChangedTest, OptionalValuesCountPresenceAndContent)
{
    Observed observed;
    QSignalSpy spy(&observed, &Observed::textChanged);
    const std::optional<QString> steps[] = {std::nullopt,        QString(),           QString(),
                                            QStringLiteral("a"), QStringLiteral("a"), std::nullopt};
    for (const std::optional<QString> &step : steps)
        observed.setText(step);
    // none -> none is no change; an empty text is a value; the same text twice is one change.
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(0).at(0).value<std::optional<QString>>(), QString());
    EXPECT_EQ(spy.at(1).at(0).value<std::optional<QString>>(), QStringLiteral("a"));
    EXPECT_EQ(spy.at(2).at(0).value<std::optional<QString>>(), std::nullopt);
    EXPECT_EQ(observed.text, std::nullopt);
}

} // namespace
} // namespace quillo::test

#include "AssignIfChangedTest.moc"
