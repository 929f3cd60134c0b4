// The files the game replaces whole, each through its own writer: the save, the settings
// and a bonus text. They keep the permissions of the file they replace, and each says when
// its folder could not be synced.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "engine_ext/mpk2.h"
#include "game/player.h"
#include "play_fixture.h"
#include "shell/config.h"
#include "shell/savegame_manager.h"
#include "test_util.h"
#include "tools/packer/PackWriter.h"

namespace fs = std::filesystem;

namespace {

class ReplacedFilesTest : public ::testing::Test {
protected:
    PlayerImages images;
    ScriptedInput input;
    TempDir dir;
    ScopedChdir cd{dir.path()};
    tPlayer player;
    ScopedWorld world;
    MPK2 pack;

    struct Writer {
        const char* file;
        std::function<void()> write;
        std::string unsynced;  // what it says when its folder is not synced, before the reason
    };
    std::vector<Writer> writers;

    ReplacedFilesTest() {
        EXPECT_EQ(WritePack(dir.file("game.mpk"), {{"Design.txt", "design"}}), "");
        testing::internal::CaptureStdout();
        pack.LoadMPK(dir.file("game.mpk"));
        testing::internal::GetCapturedStdout();
        writers = {
            {"save.dat", [this] { EXPECT_TRUE(SaveGameManager::Game_Save(0, 0, player)); },
             "[WARNING] save.dat is saved, but the save may not outlive a crash ("},
            {"config.dat", [] { t_Config().Write(); },
             "[WARNING] config.dat is written, but the settings may not outlive a crash.\n"
             "        Reason: "},
            {"Design.txt", [this] { pack.Write("Design.txt"); },
             "Wrote Design.txt, but it may not outlive a crash! Reason: "},
        };
    }
};

}  // namespace

// A file of the player's permissions (a save kept private, one the group may read) is
// replaced by one of the same permissions, whatever the process's umask would give.
TEST_F(ReplacedFilesTest, EachKeepsThePermissionsOfTheFileItReplaces) {
    for (const Writer& w : writers)
        for (const fs::perms perms : {fs::perms(0600), fs::perms(0640), fs::perms(0602)}) {
            SCOPED_TRACE(std::string(w.file) + " of mode " + Octal(perms));
            WriteFile(w.file, "old");
            fs::permissions(w.file, perms);
            testing::internal::CaptureStdout();
            w.write();
            testing::internal::GetCapturedStdout();
            EXPECT_NE(ReadFile(w.file), "old");
            EXPECT_EQ(ModeOf(w.file), Octal(perms));
        }
}

// A folder that may be written but not read (mode 0300) takes the new file and the rename,
// but cannot be opened to sync them: the file is written, and the writer says that it may
// not outlive a crash. The super-user opens any folder, so the test opens the folder as a
// plain user.
TEST_F(ReplacedFilesTest, EachSaysWhenItsFolderCannotBeSynced) {
    fs::create_directory("box");
    ASSERT_EQ(chown("box", ScopedPlainUser::User(), -1), 0);
    const std::string why = "the folder cannot be opened: " + std::string(std::strerror(EACCES));
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.file);
        std::string said;
        fs::permissions("box", fs::perms(0300));
        {
            ScopedChdir into("box");
            ScopedPlainUser user;
            testing::internal::CaptureStdout();
            w.write();
            said = testing::internal::GetCapturedStdout();
        }
        fs::permissions("box", fs::perms(0700));  // to look inside
        EXPECT_NE(said.find(w.unsynced + why), std::string::npos) << said;
        EXPECT_EQ(SortedEntries("box"), std::vector<std::string>{w.file});
        EXPECT_NE(ReadFile("box/" + std::string(w.file)), "");
        fs::remove(std::string("box/") + w.file);
    }
}
