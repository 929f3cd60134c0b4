#include "engine_ext/mpk2.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_util.h"
#include "tools/packer/PackWriter.h"

namespace {

std::string le32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = char(v >> (8 * i) & 0xff);
    return s;
}

std::string record(const std::string& name, uint32_t size) {
    return le32(uint32_t(name.size())) + name + le32(size);
}

// Loads a pack written with the given bytes; returns what the loader printed.
std::string load(MPK2& pack, const TempDir& dir, const std::string& bytes) {
    const std::string path = dir.file("test.mpk");
    WriteFile(path, bytes);
    testing::internal::CaptureStdout();
    pack.LoadMPK(path);
    return testing::internal::GetCapturedStdout();
}

std::string entry(MPK2& pack, const std::string& name) {
    return std::string(reinterpret_cast<const char*>(pack.GetDataPtr(name)), pack.GetLength(name));
}

}  // namespace

TEST(MPK2Test, PackWriterRoundTrip) {
    TempDir dir;
    const std::vector<std::pair<std::string, std::string>> files = {
        {"A", "abc"},
        {"B", "hello"},
        {"Level Editing Readme.txt", "spaces in the name"},
        {"empty", ""},
        {"b", "lower case b"},
        {"B", "second B"},
        {"bin", std::string("\0\x01\xff", 3)},
    };
    ASSERT_EQ(WritePack(dir.file("round.mpk"), files), "");

    MPK2 pack;
    testing::internal::CaptureStdout();
    pack.LoadMPK(dir.file("round.mpk"));
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(pack.nt_names, (std::vector<std::string>{"A", "B", "Level Editing Readme.txt",
                                                       "empty", "b", "B", "bin"}));
    EXPECT_EQ(pack.nt_offset, (std::vector<uint32_t>{0, 3, 8, 26, 26, 38, 46}));
    EXPECT_EQ(pack.GetLength("A"), 3u);
    EXPECT_EQ(pack.GetLength("B"), 5u);  // the first of two entries named B
    EXPECT_EQ(entry(pack, "B"), "hello");
    EXPECT_EQ(entry(pack, "b"), "lower case b");  // names are case-sensitive
    EXPECT_EQ(entry(pack, "Level Editing Readme.txt"), "spaces in the name");
    EXPECT_EQ(entry(pack, "bin"), std::string("\0\x01\xff", 3));
    EXPECT_EQ(pack.GetLength("empty"), 0u);
    EXPECT_NE(pack.GetDataPtr("empty"), nullptr);

    EXPECT_EQ(out,
              "Tag read: MPK2\nRead all data... 7 entries found...\nFound: A\nFound: B\n"
              "Found: Level Editing Readme.txt\nFound: empty\nFound: b\nFound: B\n"
              "Found: bin\nTotal of 49 bytes of data...\n");

    EXPECT_NE(WritePack(dir.file("bad.mpk"), {{"", "x"}}), "");
}

TEST(MPK2Test, EmptyArchives) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"tag and terminator", "TAG!" + le32(0)},
        {"tag only", "TAG!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        MPK2 pack;
        const std::string out = load(pack, dir, c.bytes);
        EXPECT_EQ(out,
                  "Tag read: TAG!\nRead all data... 0 entries found...\n"
                  "Total of 0 bytes of data...\n");
        EXPECT_TRUE(pack.nt_names.empty());
        EXPECT_NE(pack.data, nullptr);
    }
}

TEST(MPK2Test, UnusableFilesLeaveTheArchiveEmpty) {
    TempDir dir;
    MPK2 pack;
    EXPECT_EQ(load(pack, dir, "abc"), "File too small.\n");

    testing::internal::CaptureStdout();
    pack.LoadMPK(dir.file("missing.mpk"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error opening " + dir.file("missing.mpk") + " for reading!\n");

    EXPECT_TRUE(pack.nt_names.empty());
    EXPECT_EQ(pack.GetLength("A"), 0u);
    testing::internal::CaptureStdout();
    EXPECT_EQ(pack.GetDataPtr("A"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Couldn't find A!\n");
}

TEST(MPK2Test, ZeroByteEndsAName) {
    TempDir dir;
    MPK2 pack;
    load(pack, dir, "TAG!" + record(std::string("ab\0cd", 5), 2) + le32(0) + "xy");
    EXPECT_EQ(pack.nt_names, std::vector<std::string>{"ab"});
    EXPECT_EQ(entry(pack, "ab"), "xy");
}

TEST(MPK2Test, DamagedArchivesKeepOnlyWhatLiesInsideTheFile) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> kept;
        const char* message;
    };
    const std::string cut = "directory is cut after";
    const std::string past = "the rest lie past the end";
    const Case cases[] = {
        {"file ends after a directory record", "TAG!" + record("A", 3), {}, "cut after 1 entries"},
        {"file ends inside a name", "TAG!" + record("A", 3) + le32(8) + "Bx", {}, "cut after 1"},
        {"file ends inside a data length",
         "TAG!" + record("A", 0) + le32(1) + "B" + "\x05\x00",
         {"A"},
         "cut after 1"},
        {"name length beyond the end", "TAG!" + le32(1000) + "abc", {}, "cut after 0"},
        {"huge name length", "TAG!" + le32(0xffffffffu) + "abcdefgh", {}, "cut after 0"},
        {"data length beyond the end",
         "TAG!" + record("A", 3) + record("B", 1000000) + le32(0) + "abcde",
         {"A"},
         "kept 1 of 2 entries"},
        {"huge data length",
         "TAG!" + record("A", 0xffffffffu) + record("B", 1) + le32(0) + "x",
         {},
         "kept 0 of 2 entries"},
        {"file ends inside the data",
         "TAG!" + record("A", 3) + record("B", 5) + le32(0) + "abcde",
         {"A"},
         "kept 1 of 2 entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        MPK2 pack;
        const std::string out = load(pack, dir, c.bytes);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_TRUE(out.find(cut) != std::string::npos || out.find(past) != std::string::npos);
        EXPECT_EQ(pack.nt_names, c.kept);
        EXPECT_EQ(pack.nt_size.size(), c.kept.size());
        EXPECT_EQ(pack.nt_offset.size(), c.kept.size());
        if (!c.kept.empty() && pack.GetLength("A") == 3) {
            EXPECT_EQ(entry(pack, "A"), "abc");
        }
    }
}

TEST(MPK2Test, ASecondLoadReplacesTheFirst) {
    TempDir dir;
    MPK2 pack;
    load(pack, dir, "TAG!" + record("A", 3) + record("B", 2) + le32(0) + "abcde");
    load(pack, dir, "TAG!" + record("C", 1) + le32(0) + "z");
    EXPECT_EQ(pack.nt_names, std::vector<std::string>{"C"});
    EXPECT_EQ(pack.nt_offset, std::vector<uint32_t>{0});
    EXPECT_EQ(entry(pack, "C"), "z");
    EXPECT_EQ(pack.GetLength("A"), 0u);
}

TEST(MPK2Test, WriteExtractsEntriesIntoAFolder) {
    TempDir dir;
    ScopedChdir cd(dir.path());
    ASSERT_EQ(
        WritePack(
            "p.mpk",
            {{"Design.txt", "design"}, {"Design.txt", "other"}, {"empty.txt", ""}, {"adir", "x"}}),
        "");
    std::filesystem::create_directory("adir");
    MPK2 pack;
    testing::internal::CaptureStdout();
    pack.LoadMPK("p.mpk");
    testing::internal::GetCapturedStdout();

    testing::internal::CaptureStdout();
    pack.Write("Design.txt");
    pack.Write("empty.txt");
    pack.Write("nothere.txt");
    pack.Write("adir");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "nothere.txt not found in PAK!\nCouldn't write adir! Reason: it is not a regular "
              "file\n");
    EXPECT_EQ(ReadFile("Design.txt"), "design");
    EXPECT_TRUE(std::filesystem::exists("empty.txt"));
    EXPECT_EQ(std::filesystem::file_size("empty.txt"), 0u);
    EXPECT_FALSE(std::filesystem::exists("nothere.txt"));

    // Into another folder, leaving the working directory's copy alone.
    std::filesystem::create_directory("sub");
    pack.Write("Design.txt", "sub");
    EXPECT_EQ(ReadFile("sub/Design.txt"), "design");
    EXPECT_EQ(ReadFile("Design.txt"), "design");
}
