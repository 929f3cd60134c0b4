// The whole-or-nothing write of the save and the settings: a new file beside the old one,
// renamed over it, and what it does with what stands under either name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#include "talmoor/FilePtr.h"
#include "test_util.h"

namespace fs = std::filesystem;

namespace {

class ReplaceFileTest : public ::testing::Test {
protected:
    TempDir dir;
    ScopedChdir cd{dir.path()};
    const std::vector<unsigned char> bytes = std::vector<unsigned char>(188, 0x5a);
    std::string why;

    std::vector<std::string> Entries() { return SortedEntries("."); }
};

// What stands at a name, without following a link.
std::string Look(const std::string& name) {
    const fs::file_status st = fs::symlink_status(name);
    switch (st.type()) {
        case fs::file_type::regular: return "file " + ReadFile(name);
        case fs::file_type::directory: return "folder " + ReadFile(name + "/inside");
        case fs::file_type::symlink: return "link " + fs::read_symlink(name).string();
        case fs::file_type::fifo: return "pipe";
        case fs::file_type::not_found: return "nothing";
        default: return "other";
    }
}

// The names a test hands the writer, in turn; the last one again once they run out.
FreshNames NamesInTurn(std::vector<std::string> names) {
    auto next = std::make_shared<std::size_t>(0);
    return [names, next] { return names[std::min(names.size() - 1, (*next)++)]; };
}

}  // namespace

TEST_F(ReplaceFileTest, ReplacesTheFileWholeAndLeavesNothingElse) {
    for (ReplaceWhat what : {ReplaceWhat::Anything, ReplaceWhat::PlainFile}) {
        WriteFile("save.dat", "old save");
        EXPECT_EQ(ReplaceFile("save.dat", bytes, what, why), WriteResult::Written);
        EXPECT_EQ(ReadFile("save.dat"), std::string(188, 'Z'));
        EXPECT_EQ(Entries(), std::vector<std::string>{"save.dat"});
        fs::remove("save.dat");
        EXPECT_EQ(ReplaceFile("save.dat", bytes, what, why), WriteResult::Written);
        EXPECT_EQ(ReadFile("save.dat"), std::string(188, 'Z'));
    }
}

TEST_F(ReplaceFileTest, AFullDiskLeavesTheOldFileByteForByte) {
    WriteFile("save.dat", "old save");
    WriteResult result;
    {
        ScopedFileSizeLimit full(64);
        result = ReplaceFile("save.dat", bytes, ReplaceWhat::Anything, why);
    }
    EXPECT_EQ(result, WriteResult::CannotWrite);
    EXPECT_EQ(why, std::strerror(EFBIG));
    EXPECT_EQ(ReadFile("save.dat"), "old save");
    EXPECT_EQ(Entries(), std::vector<std::string>{"save.dat"});
}

TEST_F(ReplaceFileTest, AFolderInThePlaceOfTheFileStays) {
    fs::create_directory("save.dat");
    WriteFile("save.dat/inside", "kept");
    EXPECT_EQ(ReplaceFile("save.dat", bytes, ReplaceWhat::Anything, why),
              WriteResult::CannotWrite);
    EXPECT_EQ(ReadFile("save.dat/inside"), "kept");
    EXPECT_EQ(Entries(), std::vector<std::string>{"save.dat"});
}

TEST_F(ReplaceFileTest, AFolderThatTakesNoNewFileIsRefusedAtOpening) {
    // The super-user writes into any folder whose mode forbids it, but not into /proc.
    std::string folder = "/proc";
    if (geteuid() != 0) {
        folder = dir.file("locked");
        fs::create_directory(folder);
        WriteFile(folder + "/save.dat", "old save");
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    }
    EXPECT_EQ(ReplaceFile(folder + "/save.dat", bytes, ReplaceWhat::Anything, why),
              WriteResult::CannotOpen);
    EXPECT_FALSE(why.empty());
    if (folder != "/proc") {
        EXPECT_EQ(ReadFile(folder + "/save.dat"), "old save");
        fs::permissions(folder, fs::perms::owner_all);
    }
}

// Whatever stands under the name the new file would take, left by an older game or
// planted, neither stops the write nor is touched: the writer passes over to another name.
// A file, a folder, a link to a file elsewhere (or to none yet, which would be made
// there), a pipe with or without a reader.
TEST_F(ReplaceFileTest, WhatStandsUnderTheNewFilesNameIsPassedOverAndLeftAlone) {
    TempDir elsewhere;
    const std::string outside = elsewhere.file("outside.dat");
    WriteFile(outside, "outside");
    const std::string taken = "save.dat.TAKEN1";
    int reader = -1;
    struct Case {
        const char* what;
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"a stale file", [&] { WriteFile(taken, "half a save"); }},
        {"a folder",
         [&] {
             fs::create_directory(taken);
             WriteFile(taken + "/inside", "kept");
         }},
        {"a link to a file elsewhere", [&] { fs::create_symlink(outside, taken); }},
        {"a link to a file not there yet",
         [&] { fs::create_symlink(elsewhere.file("new.dat"), taken); }},
        {"a pipe", [&] { ASSERT_EQ(mkfifo(taken.c_str(), 0600), 0); }},
        {"a pipe with a reader",
         [&] {
             ASSERT_EQ(mkfifo(taken.c_str(), 0600), 0);
             reader = open(taken.c_str(), O_RDONLY | O_NONBLOCK);
             ASSERT_GE(reader, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("save.dat", "old save");
        c.plant();
        ASSERT_FALSE(HasFatalFailure());
        const std::string planted = Look(taken);
        {
            ScopedDeadline deadline(5, c.what);
            EXPECT_EQ(ReplaceFile("save.dat", bytes, ReplaceWhat::Anything, why,
                                  NamesInTurn({"TAKEN1", "fresh2"})),
                      WriteResult::Written);
        }
        EXPECT_EQ(ReadFile("save.dat"), std::string(188, 'Z'));
        EXPECT_EQ(Look(taken), planted);
        EXPECT_EQ(Entries(), (std::vector<std::string>{"save.dat", taken}));
        if (reader >= 0) {
            char byte;
            EXPECT_LE(read(reader, &byte, 1), 0);
            close(reader);
            reader = -1;
        }
        fs::remove_all(taken);
    }
    EXPECT_EQ(ReadFile(outside), "outside");
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.path()), fs::directory_iterator()), 1);
}

// A writer that finds every name it tries taken gives up and says so.
TEST_F(ReplaceFileTest, EveryNameTakenRefusesTheWriteAtOpening) {
    WriteFile("save.dat", "old save");
    WriteFile("save.dat.TAKEN1", "someone's");
    EXPECT_EQ(ReplaceFile("save.dat", bytes, ReplaceWhat::Anything, why, NamesInTurn({"TAKEN1"})),
              WriteResult::CannotOpen);
    EXPECT_EQ(why, std::strerror(EEXIST));
    EXPECT_EQ(ReadFile("save.dat"), "old save");
    EXPECT_EQ(ReadFile("save.dat.TAKEN1"), "someone's");
}

// Over a plain file only (the settings): a link, a second name, a pipe or a folder at the
// name stays as it was, the file it leads to too, and the write is refused with the reason.
TEST_F(ReplaceFileTest, APlainFileWriteLeavesAnythingElseAtTheName) {
    TempDir elsewhere;
    const std::string outside = elsewhere.file("outside.dat");
    WriteFile(outside, "outside");
    struct Case {
        const char* what;
        std::function<void()> plant;
        std::string why;
    };
    const Case cases[] = {
        {"a link", [&] { fs::create_symlink(outside, "config.dat"); }, "it is a symbolic link"},
        {"a link to nothing", [&] { fs::create_symlink(elsewhere.file("new.dat"), "config.dat"); },
         "it is a symbolic link"},
        {"a second name", [&] { fs::create_hard_link(outside, "config.dat"); },
         "it is a hard link"},
        {"a pipe", [&] { ASSERT_EQ(mkfifo("config.dat", 0600), 0); }, "it is not a regular file"},
        {"a folder",
         [&] {
             fs::create_directory("config.dat");
             WriteFile("config.dat/inside", "kept");
         },
         "it is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.plant();
        ASSERT_FALSE(HasFatalFailure());
        const std::string planted = Look("config.dat");
        {
            ScopedDeadline deadline(5, c.what);
            EXPECT_EQ(ReplaceFile("config.dat", bytes, ReplaceWhat::PlainFile, why),
                      WriteResult::CannotOpen);
        }
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(Look("config.dat"), planted);
        EXPECT_EQ(Entries(), std::vector<std::string>{"config.dat"});
        fs::remove_all("config.dat");
    }
    EXPECT_EQ(ReadFile(outside), "outside");
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.path()), fs::directory_iterator()), 1);
}

// The new file takes the permissions of the regular file it replaces, whatever the umask
// would give: a save kept private stays private, and so do the settings. A save made
// read-only is replaced too, and stays read-only.
TEST_F(ReplaceFileTest, TheNewFileKeepsTheOldFilesPermissions) {
    struct Case {
        ReplaceWhat what;
        fs::perms perms;
    };
    const Case cases[] = {
        {ReplaceWhat::Anything, fs::perms(0600)},  {ReplaceWhat::Anything, fs::perms(0642)},
        {ReplaceWhat::Anything, fs::perms(0400)},  {ReplaceWhat::PlainFile, fs::perms(0600)},
        {ReplaceWhat::PlainFile, fs::perms(0642)},
    };
    for (const Case& c : cases) {
        const char* const over = c.what == ReplaceWhat::Anything ? "anything" : "a plain file";
        SCOPED_TRACE(std::string(over) + " of mode " + Octal(c.perms));
        WriteFile("save.dat", "old save");
        fs::permissions("save.dat", c.perms);
        EXPECT_EQ(ReplaceFile("save.dat", bytes, c.what, why), WriteResult::Written);
        EXPECT_EQ(ReadFile("save.dat"), std::string(188, 'Z'));
        EXPECT_EQ(ModeOf("save.dat"), Octal(c.perms));
        EXPECT_EQ(Entries(), std::vector<std::string>{"save.dat"});
        fs::remove("save.dat");
    }
}

// A link replaced by the save hands on nothing of the file it leads to, which stays as
// it was.
TEST_F(ReplaceFileTest, AReplacedLinkHandsOnNoPermissions) {
    TempDir elsewhere;
    const std::string outside = elsewhere.file("outside.dat");
    WriteFile(outside, "outside");
    fs::permissions(outside, fs::perms(0602));
    fs::create_symlink(outside, "save.dat");
    WriteFile("umask.dat", "");  // what a new file of the process gets
    EXPECT_EQ(ReplaceFile("save.dat", bytes, ReplaceWhat::Anything, why), WriteResult::Written);
    EXPECT_EQ(fs::symlink_status("save.dat").type(), fs::file_type::regular);
    EXPECT_EQ(ModeOf("save.dat"), ModeOf("umask.dat"));
    EXPECT_EQ(ModeOf(outside), "602");
    EXPECT_EQ(ReadFile(outside), "outside");
}

// Settings made read-only are left as they are and the write refused, as a write into
// them would be (the super-user writes into any file, and so replaces this one too).
TEST_F(ReplaceFileTest, APlainFileMadeReadOnlyStaysAsItIs) {
    WriteFile("config.dat", "old settings");
    fs::permissions("config.dat", fs::perms(0440));
    const WriteResult result = ReplaceFile("config.dat", bytes, ReplaceWhat::PlainFile, why);
    if (geteuid() != 0) {
        EXPECT_EQ(result, WriteResult::CannotOpen);
        EXPECT_EQ(why, std::strerror(EACCES));
        EXPECT_EQ(ReadFile("config.dat"), "old settings");
    }
    EXPECT_EQ(ModeOf("config.dat"), "440");
    EXPECT_EQ(Entries(), std::vector<std::string>{"config.dat"});
}

// A folder that may be written but not read (mode 0300) takes the new file and the rename
// but cannot be opened to be synced: the file is in place, and the writer is told so with
// the reason. The super-user opens any folder, so the test writes as a plain user.
TEST_F(ReplaceFileTest, AFolderThatCannotBeReadIsNotSyncedAndSaysSo) {
    fs::create_directory("box");
    ASSERT_EQ(chown("box", ScopedPlainUser::User(), -1), 0);
    for (ReplaceWhat what : {ReplaceWhat::Anything, ReplaceWhat::PlainFile})
        for (const bool old : {false, true}) {
            SCOPED_TRACE(std::string(what == ReplaceWhat::Anything ? "anything" : "a plain file") +
                         (old ? " over a file" : " where none was"));
            WriteResult result;
            fs::permissions("box", fs::perms(0300));
            {
                ScopedChdir into("box");
                ScopedPlainUser user;
                if (old) WriteFile("save.dat", "old save");
                result = ReplaceFile("save.dat", bytes, what, why);
            }
            fs::permissions("box", fs::perms(0700));  // to look inside
            EXPECT_EQ(result, WriteResult::WrittenUnsynced);
            EXPECT_EQ(why, "the folder cannot be opened: " + std::string(std::strerror(EACCES)));
            EXPECT_EQ(ReadFile("box/save.dat"), std::string(188, 'Z'));
            EXPECT_EQ(SortedEntries("box"), std::vector<std::string>{"save.dat"});
            fs::remove("box/save.dat");
        }
}
