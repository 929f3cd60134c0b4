/*
 * Tests Object's shared id counter and names, the reports an Exception writes to standard error
 * and to Exception.log, GameLog's entry format and game.log, and how either log that cannot be
 * written is reported. Each test that writes files first moves into a TempDir through ScopedChdir,
 * so both logs land in a folder of their own. Object::g_id counts across the whole process, so the
 * tests read it before they construct anything instead of assuming a starting value.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include "scoped_logs.h"
#include "talmoor/Exception.h"
#include "talmoor/Object.h"
#include "test_util.h"

TEST(ObjectTest, IdsFollowConstructionOrder) {
    // g_id already counts every Object made earlier in the process, so only the step of one per
    // construction is checked: a takes the current value, b the next, and the counter ends two
    // higher.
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
    // The report is made as the Exception is constructed, with nothing thrown; its head carries
    // the source's name and id.
    Exception first(&src, "Error initializing display mode!");
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string head = "Exception thrown by instance of Engine (ID: " + std::to_string(src.GetID()) + ")";
    EXPECT_EQ(err, head + "\nMessage: Error initializing display mode!\n");

    Exception second(&src, "two\nlines");
    // Exception.log keeps both reports in order, each closed by a "----" line, and the message's
    // own newline is written as it is.
    EXPECT_EQ(ReadFile("Exception.log"), head + "\nMessage: Error initializing display mode!\n----\n" +
                                             head + "\nMessage: two\nlines\n----\n");
}

TEST(ExceptionTest, UndefinedReportUsesAFreshObject) {
    TempDir dir;
    ScopedChdir cd(dir.path());
    const int32_t next = Object::g_id;
    testing::internal::CaptureStderr();
    // With no source the log names a freshly constructed Object, which is why g_id ends one
    // higher; the stderr line and the log's message differ in the case of "exception".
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
    ScopedLogFailures logs;
    // A folder under the log's name makes opening it as a file fail; only the message on standard
    // error is checked.
    std::filesystem::create_directory("Exception.log");  // cannot be opened as a file
    Object src;
    testing::internal::CaptureStderr();
    Exception e(&src, "still reported");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Message: still reported"), std::string::npos);
}

TEST(GameLogTest, EntryTimesHaveNoLeadingZeros) {
    struct Case { int h, m, s; const char* stamp; };
    // Each field is printed without padding, so 9, 5, 7 gives "(9:5:7)" and 0, 0, 9 gives
    // "(0:0:9)".
    const Case cases[] = {{9, 5, 7, "(9:5:7)"}, {0, 0, 9, "(0:0:9)"}, {23, 59, 59, "(23:59:59)"}};
    for (const Case& c : cases)
        EXPECT_EQ(GameLog::FormatEntry("ASSETS", "Added", c.h, c.m, c.s),
                  std::string("[ASSETS] ") + c.stamp + " - Added");
}

TEST(GameLogTest, InitializeTruncatesAndWriteAppends) {
    TempDir dir;
    ScopedChdir cd(dir.path());
    GameLog::Write("ASSETS", "before any heading");
    // A Write before any Initialize still puts a timestamped entry at the start of game.log; rfind
    // from 0 tests for a prefix.
    EXPECT_EQ(ReadFile("game.log").rfind("[ASSETS] (", 0), 0u);

    // Initialize throws away the earlier entry and leaves only the heading line.
    GameLog::Initialize();
    EXPECT_EQ(ReadFile("game.log"), "VARDRUN LOG:\n");
    GameLog::Write("ASSETS", "Removed 3 images from memory...");
    const std::string log = ReadFile("game.log");
    EXPECT_EQ(log.rfind("VARDRUN LOG:\n[ASSETS] (", 0), 0u);
    EXPECT_NE(log.find(") - Removed 3 images from memory...\n"), std::string::npos);
}

// A log that cannot be written (a full disk) or opened (a folder in its place) is reported
// the first time, on standard output for game.log and standard error for Exception.log,
// and again only once a write to it has worked in between.
TEST(LogTest, ALogThatCannotBeWrittenIsReportedOnceUntilAWriteWorksAgain) {
    TempDir dir;
    ScopedChdir cd(dir.path());
    ScopedLogFailures logs;
    Object src;
    // Logs already past the limit of the full disk: the captures of what is said stay
    // within it.
    const std::string full(4096, 'x');
    // Optional, so that the limit can be set inside one case's start and lifted again in its end.
    std::optional<ScopedFileSizeLimit> limit;
    const char* const kLogs[] = {"game.log", "Exception.log"};
    struct Failure {
        const char* what;
        std::function<void()> start, end;  // has both logs fail; and checks and undoes it
        std::string why;
        const char* said;  // before the log's name
    };
    const Failure failures[] = {
        {"a full disk",
         [&] {
             for (const char* log : kLogs) WriteFile(log, full);
             // The logs already hold 4096 bytes, past the 2048-byte limit, so every append fails
             // with EFBIG.
             limit.emplace(2048);
         },
         [&] {
             limit.reset();
             // The logs still hold exactly what they held before, so the failed writes added
             // nothing.
             for (const char* log : kLogs) EXPECT_EQ(ReadFile(log), full) << log;
         },
         std::strerror(EFBIG), "Couldn't write"},
        {"a folder in the place of the log",
         [&] {
             for (const char* log : kLogs) {
                 std::filesystem::remove(log);
                 std::filesystem::create_directory(log);
             }
         },
         [&] {
             // remove returns true only if the folder was still there to remove.
             for (const char* log : kLogs) EXPECT_EQ(std::filesystem::remove(log), true) << log;
         },
         "it is not a regular file", "Not writing"},
    };
    // Counts every occurrence of `line`, restarting one character past each match.
    auto count = [](const std::string& text, const std::string& line) {
        int n = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++n;
        return n;
    };
    for (const Failure& f : failures)
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(std::string(f.what) + ", round " + std::to_string(round));
            f.start();
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            // Three failing writes to each log, yet each warning must appear only once below; the
            // three report messages still reach standard error.
            for (int k = 0; k < 3; ++k) {
                GameLog::Write("ASSETS", "an entry");
                Exception(&src, "a report");
            }
            const std::string err = testing::internal::GetCapturedStderr();
            const std::string out = testing::internal::GetCapturedStdout();
            f.end();
            const std::string line = std::string("[WARNING] ") + f.said + " ";
            EXPECT_EQ(count(out, line + "game.log: " + f.why + "\n"), 1) << out;
            EXPECT_EQ(count(err, line + "Exception.log: " + f.why + "\n"), 1) << err;
            // The one warning on standard error is Exception.log's, since game.log's goes to
            // standard output.
            EXPECT_EQ(count(err, "[WARNING]"), 1) << err;
            EXPECT_EQ(count(err, "Message: a report\n"), 3);

            // Written again: the next failure is reported anew.
            testing::internal::CaptureStderr();
            GameLog::Write("ASSETS", "room again");
            Exception(&src, "room again");
            // The captured text is dropped; capturing only keeps it out of the test's output.
            testing::internal::GetCapturedStderr();
            EXPECT_NE(ReadFile("game.log").find("room again"), std::string::npos);
            EXPECT_NE(ReadFile("Exception.log").find("room again"), std::string::npos);
        }
}
