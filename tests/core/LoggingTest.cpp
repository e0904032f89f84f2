// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Logging.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using namespace quillo;

namespace {

// Everything the process writes to stderr while it lives, as Qt's default message handler prints it.
class StderrCapture
{
public:
    StderrCapture() : m_file(std::tmpfile())
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(::fileno(m_file), STDERR_FILENO);
    }
    ~StderrCapture()
    {
        restore();
        std::fclose(m_file);
    }

    QByteArray text()
    {
        restore();
        std::rewind(m_file);
        QByteArray bytes;
        char buffer[4096];
        while (const size_t read = std::fread(buffer, 1, sizeof buffer, m_file))
            bytes.append(buffer, qsizetype(read));
        return bytes;
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    std::FILE *m_file;
    int m_saved = -1;
};

class LoggingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsSet("QT_MESSAGE_PATTERN") || qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
            GTEST_SKIP() << "the environment chooses its own log format or rules";
    }
    void TearDown() override { QLoggingCategory::setFilterRules(QString()); }
};

TEST_F(LoggingTest, EveryCategoryPrintsItsLineExactlyAsWritten)
{
    struct Case
    {
        const char *name;
        const QLoggingCategory &(*category)();
    };
    const Case cases[] = {
        {"quillo.platform", lcPlatform},
        {"quillo.core", lcCore},
        {"quillo.imaging", lcImaging},
        {"quillo.ui", lcUi},
        {"quillo.capture", lcCapture},
        {"quillo.annotation", lcAnnotation},
        {"quillo.backgrounds", lcBackgrounds},
        {"quillo.shell", lcShell},
        {"quillo.app", lcApp},
        {"quillo.overlay", lcOverlay},
        {"quillo.delivery", lcDelivery},
        {"quillo.editor", lcEditor},
        {"quillo.text", lcText},
        {"quillo.recording", lcRecording},
        {"quillo.history", lcHistory},
        {"quillo.services", lcServices},
        {"quillo.settings", lcSettings},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.category().categoryName(), c.name);
        StderrCapture captured;
        qCWarning(c.category).noquote() << QStringLiteral("Quillo: could not save the capture:") << c.name;
        qCInfo(c.category, "Quillo: %s", "informed");
        EXPECT_EQ(captured.text(),
                  QByteArray("Quillo: could not save the capture: ") + c.name + "\nQuillo: informed\n");
    }
}

TEST_F(LoggingTest, OtherCategoriesKeepQtsFormatAndRulesStillChooseWhatIsPrinted)
{
    const QLoggingCategory other("quillo-test.other");
    {
        StderrCapture captured;
        static_cast<void>(lcCore()); // our handler is in place
        qCWarning(other, "kept as Qt prints it");
        qCDebug(lcCapture, "Quillo: debug lines are off unless switched on");
        EXPECT_EQ(captured.text(), QByteArray("quillo-test.other: kept as Qt prints it\n"));
    }
    QLoggingCategory::setFilterRules(QStringLiteral("quillo.capture.warning=false\nquillo.shell.debug=true"));
    StderrCapture captured;
    qCWarning(lcCapture, "Quillo: silenced");
    qCDebug(lcShell, "Quillo: switched on");
    EXPECT_EQ(captured.text(), QByteArray("Quillo: switched on\n"));
}

} // namespace
