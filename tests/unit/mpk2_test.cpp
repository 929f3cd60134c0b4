/*
 * Tests the MPK2 pack loader by writing pack bytes, loading them with LoadMPK while capturing
 * stdout, and checking the directory, entry lookups, printed messages, extraction and heap use.
 * Packs come either from PackWriter's WritePack or from hand-built bytes using le32 and record. In
 * the layout built here, a 4-byte tag comes first, followed by directory records of little-endian
 * name length, name and data length. A record with name length zero ends the directory, and the
 * data of all entries follows back to back, so offsets count from the start of the data. Damaged
 * files are expected to keep only entries whose bytes lie inside the file.
 */
#include "engine_ext/mpk2.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "test_util.h"
#include "tools/packer/PackWriter.h"

#if defined(__SANITIZE_ADDRESS__)
// Defined by AddressSanitizer's runtime, whose allocator replaces malloc in such builds, so
// mallinfo2 would not see its blocks.
extern "C" size_t __sanitizer_get_current_allocated_bytes();  // the sanitizer's allocator
#endif

namespace {

// The bytes the process holds on the heap, as the allocator in use counts them.
size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    // glibc's mallinfo2 reports its fields as size_t, so large heaps do not wrap.
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;  // small blocks and those mapped on their own
#endif
}

// Little-endian, lowest byte first, so le32(5) is the bytes 05 00 00 00.
std::string le32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = char(v >> (8 * i) & 0xff);
    return s;
}

// One directory record. record("A", 3) is 9 bytes: the length 1, "A", and the length 3.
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

// In directory order, with duplicate names kept.
std::vector<std::string> names(const MPK2& pack) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < pack.Count(); ++i) out.emplace_back(pack.At(i).name);
    return out;
}

std::vector<uint32_t> offsets(const MPK2& pack) {
    std::vector<uint32_t> out;
    for (std::size_t i = 0; i < pack.Count(); ++i) out.push_back(pack.At(i).offset);
    return out;
}

// Copies GetLength bytes from GetDataPtr. Lookup by name returns the first matching entry.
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
    // WritePack returns an empty string on success and an error text otherwise.
    ASSERT_EQ(WritePack(dir.file("round.mpk"), files), "");

    MPK2 pack;
    testing::internal::CaptureStdout();
    pack.LoadMPK(dir.file("round.mpk"));
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(names(pack), (std::vector<std::string>{"A", "B", "Level Editing Readme.txt",
                                                       "empty", "b", "B", "bin"}));
    // Offsets accumulate entry lengths of 3, 5, 18, 0, 12, 8 and 3: 0, 3, 8, 26, 26 for the empty
    // entry and b together, then 38 and 46. The total is 49, matching the printed byte count.
    EXPECT_EQ(offsets(pack), (std::vector<uint32_t>{0, 3, 8, 26, 26, 38, 46}));
    EXPECT_EQ(pack.GetLength("A"), 3u);
    EXPECT_EQ(pack.GetLength("B"), 5u);  // the first of two entries named B
    EXPECT_EQ(entry(pack, "B"), "hello");
    EXPECT_EQ(entry(pack, "b"), "lower case b");  // names are case-sensitive
    EXPECT_EQ(entry(pack, "Level Editing Readme.txt"), "spaces in the name");
    EXPECT_EQ(entry(pack, "bin"), std::string("\0\x01\xff", 3));
    EXPECT_EQ(pack.GetLength("empty"), 0u);
    // An empty entry still points into the data, unlike a name that is not found.
    EXPECT_NE(pack.GetDataPtr("empty"), nullptr);

    EXPECT_EQ(out,
              "Tag read: MPK2\nRead all data... 7 entries found...\nFound: A\nFound: B\n"
              "Found: Level Editing Readme.txt\nFound: empty\nFound: b\nFound: B\n"
              "Found: bin\nTotal of 49 bytes of data...\n");

    // An empty name would have length zero, which in this layout ends the directory, so WritePack
    // refuses it.
    EXPECT_NE(WritePack(dir.file("bad.mpk"), {{"", "x"}}), "");
}

// The loader accepts a tag with no terminator as an empty pack. In both cases the data pointer is
// set even though there are no entries.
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
        EXPECT_EQ(pack.Count(), 0u);
        EXPECT_NE(pack.data, nullptr);
    }
}

// A file shorter than a tag, or one that cannot be opened, leaves no entries. Lookups then give
// length 0 and a null pointer with a message.
TEST(MPK2Test, UnusableFilesLeaveTheArchiveEmpty) {
    TempDir dir;
    MPK2 pack;
    EXPECT_EQ(load(pack, dir, "abc"), "File too small.\n");

    testing::internal::CaptureStdout();
    pack.LoadMPK(dir.file("missing.mpk"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error opening " + dir.file("missing.mpk") +
                  " for reading!\nReason: it cannot be opened: No such file or directory\n");

    EXPECT_EQ(pack.Count(), 0u);
    EXPECT_EQ(pack.GetLength("A"), 0u);
    testing::internal::CaptureStdout();
    EXPECT_EQ(pack.GetDataPtr("A"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Couldn't find A!\n");
}

// The record's name length of 5 covers "ab\0cd". The stored name stops at the zero byte, yet the
// directory still continues after all 5 bytes.
TEST(MPK2Test, ZeroByteEndsAName) {
    TempDir dir;
    MPK2 pack;
    load(pack, dir, "TAG!" + record(std::string("ab\0cd", 5), 2) + le32(0) + "xy");
    EXPECT_EQ(names(pack), std::vector<std::string>{"ab"});
    EXPECT_EQ(entry(pack, "ab"), "xy");
}

// Each case expects its message and one of two kinds of report. For "data length beyond the end",
// A's 3 bytes fit in "abcde" but B's million do not, so one of two entries is kept. For "huge data
// length", A already runs past the end, so B, which follows it, is dropped too. For "file ends
// inside the data", A plus B needs 8 bytes but there are only 5.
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
        EXPECT_EQ(names(pack), c.kept);
        // Content is checked only in cases whose kept A has 3 bytes.
        if (!c.kept.empty() && pack.GetLength("A") == 3) {
            EXPECT_EQ(entry(pack, "A"), "abc");
        }
    }
}

// The second load drops the first directory entirely, and its offsets start again at 0.
TEST(MPK2Test, ASecondLoadReplacesTheFirst) {
    TempDir dir;
    MPK2 pack;
    load(pack, dir, "TAG!" + record("A", 3) + record("B", 2) + le32(0) + "abcde");
    load(pack, dir, "TAG!" + record("C", 1) + le32(0) + "z");
    EXPECT_EQ(names(pack), std::vector<std::string>{"C"});
    EXPECT_EQ(offsets(pack), std::vector<uint32_t>{0});
    EXPECT_EQ(entry(pack, "C"), "z");
    EXPECT_EQ(pack.GetLength("A"), 0u);
}

// Write extracts an entry under its own name into the working directory, or into a named folder.
// With duplicate names, the first entry is the one written.
TEST(MPK2Test, WriteExtractsEntriesIntoAFolder) {
    TempDir dir;
    ScopedChdir cd(dir.path());
    ASSERT_EQ(
        WritePack(
            "p.mpk",
            {{"Design.txt", "design"}, {"Design.txt", "other"}, {"empty.txt", ""}, {"adir", "x"}}),
        "");
    // A directory named like an entry makes the target not a regular file, so that Write fails
    // with a reason.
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

// A full disk leaves no bonus text cut short: an old copy stays as it was, a new one is
// not made, and each says why.
TEST(MPK2Test, AFullDiskLeavesNoTextCutShort) {
    TempDir dir;
    ScopedChdir cd(dir.path());
    const std::string text(4096, 't');
    ASSERT_EQ(WritePack("p.mpk", {{"Design.txt", text}, {"Developers Notes.txt", text}}), "");
    MPK2 pack;
    testing::internal::CaptureStdout();
    pack.LoadMPK("p.mpk");
    testing::internal::GetCapturedStdout();
    WriteFile("Design.txt", "an older copy");
    std::string said;
    {
        // The 4096-byte entries cannot fit under this limit, so both writes fail with EFBIG.
        ScopedFileSizeLimit full(1024);  // room for the capture of what is said
        testing::internal::CaptureStdout();
        pack.Write("Design.txt");
        pack.Write("Developers Notes.txt");
        said = testing::internal::GetCapturedStdout();
    }
    const std::string why = std::strerror(EFBIG);
    EXPECT_EQ(said, "Couldn't write Design.txt! Reason: " + why +
                        "\nCouldn't write Developers Notes.txt! Reason: " + why + "\n");
    EXPECT_EQ(ReadFile("Design.txt"), "an older copy");
    // Only the pack and the old copy remain, so a failed write leaves no partial or extra file
    // behind.
    EXPECT_EQ(SortedEntries("."), (std::vector<std::string>{"Design.txt", "p.mpk"}));
}

// A pack of millions of empty entries once took 1.5 GB of memory for 200 MB of file (each
// entry's name a string object, its size and offset in vectors grown by doubling), and
// then still 1.44 times its size (12 bytes an entry and the name, where the file takes 8).
// What the directory holds now is no more than its bytes in the file.
TEST(MPK2Test, TheDirectoryHoldsNoMoreMemoryThanItsBytesInTheFile) {
    // Each case loads 100000 empty entries with 1-byte and 24-byte names, 8 + nameLength bytes
    // each in the file. For 1-byte names the file is 4 + 900000 + 4 = 900008 bytes, so at most
    // 904104 bytes may be held after loading.
    for (size_t nameLength : {1, 24}) {
        SCOPED_TRACE(nameLength);
        const size_t count = 100000;
        const std::string name(nameLength, 'n');
        std::string bytes = "TAG!";
        for (size_t i = 0; i < count; ++i) bytes += record(name, 0);
        bytes += le32(0);
        TempDir dir;
        WriteFile(dir.file("many.mpk"), bytes);

        MPK2 pack;
        testing::internal::CaptureStdout();
        // Capture starts before the first reading, so its own setup falls outside the measured
        // span.
        const size_t before = heapInUse();
        pack.LoadMPK(dir.file("many.mpk"));
        const size_t held = heapInUse() - before;
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(pack.Count(), count);
        // Printed for information only. The bound checked below is the file size.
        std::cout << nameLength << "-byte names: " << double(held) / count
                  << " bytes held an entry, " << 8 + nameLength << " in the file\n";
        EXPECT_LE(held, bytes.size() + 4096);  // a page for what else the process allocates
    }
}
