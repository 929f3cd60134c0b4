/*
 * Reads lines from a file or from standard input, and does small string jobs: splitting on a
 * delimiter, removing a character, ASCII case folding and comparison.
 */
#include "textutil/Brin.h"

#include <cstring>

namespace Brin {

std::string fgetline(FILE* fptr) {
    // feof is set only after a read has hit the end, so a file ending in a newline still reaches
    // the readAny check on the next call.
    if (std::feof(fptr)) return "EOF";
    std::string line;
    bool readAny = false;
    int c;
    while ((c = std::fgetc(fptr)) != EOF) {
        readAny = true;
        if (c == '\n') break;
        line.push_back(static_cast<char>(c));
    }
    if (!readAny) return "EOF";
    // A carriage return is dropped only before a newline; a last line with no newline keeps it.
    if (c == '\n' && !line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::vector<std::string> split(std::string str, char delim) {
    std::vector<std::string> pieces;
    std::string current;
    for (char c : str) {
        if (c == delim) {
            // Runs of delimiters add no empty pieces: "a,,b" gives "a" and "b".
            if (!current.empty()) pieces.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) pieces.push_back(current);
    return pieces;
}

std::string strip(std::string str, char delim) {
    std::string out;
    for (char c : str)
        if (c != delim) out.push_back(c);
    return out;
}

std::string lower(std::string str) {
    for (char& c : str)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return str;
}

std::string upper(std::string str) {
    for (char& c : str)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return str;
}

bool same(std::string str1, std::string str2) {
    // strcmp stops at the first zero byte, so only the text before it is compared.
    return std::strcmp(str1.c_str(), str2.c_str()) == 0;
}

bool haschar(std::string str, char ch) { return str.find(ch) != std::string::npos; }

std::string getline() {
    std::string line;
    int c;
    while ((c = std::getchar()) != EOF && c != '\n') line.push_back(static_cast<char>(c));
    return line;
}

void printvs(std::vector<std::string> dat) {
    for (const std::string& s : dat) std::printf("%s", s.c_str());
}

}  // namespace Brin
