/*
 * Tests the Brin string helpers: split, strip, case mapping, comparison and a character search,
 * and fgetline, which reads one line per call from a FILE* and answers "EOF" once the file is
 * exhausted.
 */
#include <gtest/gtest.h>

#include "test_util.h"
#include "textutil/Brin.h"

using Pieces = std::vector<std::string>;

TEST(BrinTest, SplitDropsEmptyPieces) {
    struct Case { std::string in; char delim; Pieces out; };
    const Case cases[] = {
        {"  texture  a b ", ' ', {"texture", "a", "b"}},
        {"", ' ', {}},
        {"whole", ' ', {"whole"}},
        {"a\tb c", ' ', {"a\tb", "c"}},
        {",,x,,y,", ',', {"x", "y"}},
    };
    // Only the given delimiter splits, so a tab stays inside a piece, and runs of delimiters yield
    // no empty pieces.
    for (const Case& c : cases) EXPECT_EQ(Brin::split(c.in, c.delim), c.out) << c.in;
}

TEST(BrinTest, StripLowerUpperSame) {
    EXPECT_EQ(Brin::strip("\t\t", '\t'), "");
    EXPECT_EQ(Brin::strip("a\tb\t", '\t'), "ab");
    // Bytes outside ASCII, such as 0xC4, pass through lower unchanged.
    EXPECT_EQ(Brin::lower("TeXture \xC4"), "texture \xC4");
    EXPECT_EQ(Brin::upper("texture-1"), "TEXTURE-1");
    EXPECT_FALSE(Brin::same("Texture", "texture"));
    EXPECT_TRUE(Brin::same("texture", "texture"));
    // A string with an embedded NUL counts as equal to its part before the NUL.
    EXPECT_TRUE(Brin::same(std::string("ab\0cd", 5), "ab"));
    EXPECT_TRUE(Brin::haschar("a#b", '#'));
}

namespace {
std::vector<std::string> ReadAll(const std::string& content, int extraCalls) {
    TempDir dir;
    WriteFile(dir.file("f.txt"), content);
    FILE* f = std::fopen(dir.file("f.txt").c_str(), "r");
    std::vector<std::string> lines;
    std::string line;
    while ((line = Brin::fgetline(f)) != "EOF") lines.push_back(line);
    // Calls past the end show what fgetline returns once the file is exhausted.
    for (int i = 0; i < extraCalls; ++i) lines.push_back(Brin::fgetline(f));
    std::fclose(f);
    return lines;
}
}  // namespace

TEST(BrinTest, FgetlineCases) {
    struct Case { std::string content; Pieces lines; };
    const Case cases[] = {
        {"", {}},
        {"only", {"only"}},
        {"a\nb\n", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"keep\rinside\n", {"keep\rinside"}},
    };
    // Line ends of "\n" and "\r\n" are removed, a lone "\r" stays inside the line, and a file
    // without a final newline still yields its last line.
    for (const Case& c : cases) EXPECT_EQ(ReadAll(c.content, 0), c.lines) << c.content;
    // Once exhausted, every further call answers EOF again.
    EXPECT_EQ(ReadAll("only", 2), (Pieces{"only", "EOF", "EOF"}));
}
