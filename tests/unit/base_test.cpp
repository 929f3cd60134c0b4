#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "talmoor/Exception.h"
#include "talmoor/Object.h"
#include "test_util.h"

TEST(ObjectTest, IdsFollowConstructionOrder) {
    const int32_t first = Object::g_id;
    Object a;
    Object b;
    EXPECT_EQ(a.GetID(), first);
    EXPECT_EQ(b.GetID(), first + 1);
    EXPECT_EQ(Object::g_id, first + 2);
    EXPECT_EQ(a.GetName(), "Object");
    a.SetName("Map");
    EXPECT_EQ(a.GetName(), "Map");
}

TEST(ExceptionTest, ReportGoesToStderrAndAccumulatesInLog) {
    TempDir dir;
    ScopedChdir cd(dir.path());
    Object src;
    src.SetName("Engine");

    testing::internal::CaptureStderr();
    Exception first(&src, "Error initializing display mode!");
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string head = "Exception thrown by instance of Engine (ID: " + std::to_string(src.GetID()) + ")";
    EXPECT_EQ(err, head + "\nMessage: Error initializing display mode!\n");

    Exception second(&src, "two\nlines");
    EXPECT_EQ(ReadFile("Exception.log"), head + "\nMessage: Error initializing display mode!\n----\n" +
                                             head + "\nMessage: two\nlines\n----\n");
}

TEST(ExceptionTest, UndefinedReportUsesAFreshObject) {
    TempDir dir;
    ScopedChdir cd(dir.path());
    const int32_t next = Object::g_id;
    testing::internal::CaptureStderr();
    Exception undefined;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Undefined exception thrown!\n");
    EXPECT_EQ(ReadFile("Exception.log"), "Exception thrown by instance of Object (ID: " +
                                             std::to_string(next) +
                                             ")\nMessage: Undefined Exception thrown!\n----\n");
    EXPECT_EQ(Object::g_id, next + 1);
}

TEST(ExceptionTest, UnwritableLogStillReportsOnStderr) {
    TempDir dir;
    ScopedChdir cd(dir.path());
    std::filesystem::create_directory("Exception.log");  // cannot be opened as a file
    Object src;
    testing::internal::CaptureStderr();
    Exception e(&src, "still reported");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Message: still reported"), std::string::npos);
}

TEST(GameLogTest, EntryTimesHaveNoLeadingZeros) {
    struct Case { int h, m, s; const char* stamp; };
    const Case cases[] = {{9, 5, 7, "(9:5:7)"}, {0, 0, 9, "(0:0:9)"}, {23, 59, 59, "(23:59:59)"}};
    for (const Case& c : cases)
        EXPECT_EQ(GameLog::FormatEntry("ASSETS", "Added", c.h, c.m, c.s),
                  std::string("[ASSETS] ") + c.stamp + " - Added");
}

TEST(GameLogTest, InitializeTruncatesAndWriteAppends) {
    TempDir dir;
    ScopedChdir cd(dir.path());
    GameLog::Write("ASSETS", "before any heading");
    EXPECT_EQ(ReadFile("game.log").rfind("[ASSETS] (", 0), 0u);

    GameLog::Initialize();
    EXPECT_EQ(ReadFile("game.log"), "VARDRUN LOG:\n");
    GameLog::Write("ASSETS", "Removed 3 images from memory...");
    const std::string log = ReadFile("game.log");
    EXPECT_EQ(log.rfind("VARDRUN LOG:\n[ASSETS] (", 0), 0u);
    EXPECT_NE(log.find(") - Removed 3 images from memory...\n"), std::string::npos);
}

// A log that cannot be written (a full disk) is reported the first time, on standard
// output for game.log and standard error for Exception.log, and again only once a write
// to it has worked in between.
TEST(LogTest, AFailedLogWriteIsReportedOnceUntilAWriteWorksAgain) {
    TempDir dir;
    ScopedChdir cd(dir.path());
    Object src;
    // Logs already past the limit below: the captures of what is said stay within it.
    const std::string full(4096, 'x');
    WriteFile("game.log", full);
    WriteFile("Exception.log", full);
    auto count = [](const std::string& text, const std::string& line) {
        int n = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++n;
        return n;
    };
    const std::string gameLogLine =
        "[WARNING] Couldn't write game.log: " + std::string(std::strerror(EFBIG)) + "\n";
    const std::string exceptionLogLine =
        "[WARNING] Couldn't write Exception.log: " + std::string(std::strerror(EFBIG)) + "\n";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::string out, err;
        {
            ScopedFileSizeLimit limit(2048);
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            for (int k = 0; k < 3; ++k) {
                GameLog::Write("ASSETS", "an entry");
                Exception(&src, "a report");
            }
            err = testing::internal::GetCapturedStderr();
            out = testing::internal::GetCapturedStdout();
        }
        EXPECT_EQ(count(out, gameLogLine), 1) << out;
        EXPECT_EQ(count(err, exceptionLogLine), 1) << err;
        EXPECT_EQ(count(err, "Message: a report\n"), 3);
        EXPECT_EQ(ReadFile("game.log"), full);
        EXPECT_EQ(ReadFile("Exception.log"), full);

        // Written again: the next failure is reported anew.
        testing::internal::CaptureStderr();
        GameLog::Write("ASSETS", "room again");
        Exception(&src, "room again");
        testing::internal::GetCapturedStderr();
        EXPECT_NE(ReadFile("game.log").find("room again"), std::string::npos);
        EXPECT_NE(ReadFile("Exception.log").find("room again"), std::string::npos);
        WriteFile("game.log", full);
        WriteFile("Exception.log", full);
    }
}
