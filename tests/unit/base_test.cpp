#include <gtest/gtest.h>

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
