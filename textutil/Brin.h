#pragma once
#include <cstdio>
#include <string>
#include <vector>

// Small text helpers for reading keyword files line by line.
namespace Brin {
// Next line of an open text file without its line end ("\n" or "\r\n"); "EOF" once exhausted.
std::string fgetline(FILE* fptr);
// Non-empty pieces of str between occurrences of delim.
std::vector<std::string> split(std::string str, char delim);
// str with every occurrence of delim removed.
std::string strip(std::string str, char delim);
std::string lower(std::string str);
std::string upper(std::string str);
// Equality as zero-terminated strings.
bool same(std::string str1, std::string str2);
bool haschar(std::string str, char ch);
// One line of standard input without its newline.
std::string getline();
void printvs(std::vector<std::string> dat);
}  // namespace Brin
