#include "talmoor/Exception.h"

#include <cstdio>
#include <ctime>
#include <iostream>
#include <utility>

#include "talmoor/FilePtr.h"
#include "talmoor/Object.h"

namespace {
const char* const kExceptionLog = "Exception.log";
const char* const kGameLog = "game.log";

std::string reportHead(const Object* source) {
    return "Exception thrown by instance of " + source->GetName() + " (ID: " +
           std::to_string(source->GetID()) + ")";
}

// Finishes a write to a log. A log that cannot be written (a full disk) is reported the
// first time, on `report`, and then not again until a write to it has worked.
void FinishLog(FilePtr f, const char* log, bool& told, std::FILE* report) {
    std::string why;
    if (FinishWriting(std::move(f), why)) {
        told = false;
        return;
    }
    if (told) return;
    told = true;
    std::fprintf(report, "[WARNING] Couldn't write %s: %s\n", log, why.c_str());
    std::fflush(report);
}

bool toldExceptionLog = false, toldGameLog = false;
}  // namespace

Exception::Exception(const Object* source, const std::string& message) {
    std::cerr << reportHead(source) << std::endl;
    std::cerr << "Message: " << message << std::endl;
    Log(source, message);
}

Exception::Exception() {
    std::cerr << "Undefined exception thrown!" << std::endl;
    Object fresh;
    Log(&fresh, "Undefined Exception thrown!");
}

void Exception::ThrowFresh(const std::string& message) {
    Object fresh;
    throw Exception(&fresh, message);
}

void Exception::Log(const Object* source, const std::string& message) {
    std::string why;
    FilePtr f = OpenFileForWriting(kExceptionLog, WriteMode::Append, why);
    if (!f) {
        // The report itself has reached standard error already.
        std::cerr << "Not writing " << kExceptionLog << ": " << why << std::endl;
        return;
    }
    std::fprintf(f.get(), "%s\nMessage: %s\n----\n", reportHead(source).c_str(),
                 message.c_str());
    FinishLog(std::move(f), kExceptionLog, toldExceptionLog, stderr);
}

void GameLog::Initialize() {
    std::string why;
    FilePtr f = OpenFileForWriting(kGameLog, WriteMode::Replace, why);
    if (!f) {
        // Said once here; the entries of the run are then dropped without a word.
        std::printf("[WARNING] Not writing %s: %s\n", kGameLog, why.c_str());
        return;
    }
    std::fputs("VARDRUN LOG:\n", f.get());
    FinishLog(std::move(f), kGameLog, toldGameLog, stdout);
}

std::string GameLog::FormatEntry(const std::string& type, const std::string& line, int hour,
                                 int minute, int second) {
    return "[" + type + "] (" + std::to_string(hour) + ":" + std::to_string(minute) + ":" +
           std::to_string(second) + ") - " + line;
}

void GameLog::Write(const std::string& type, const std::string& line) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::string why;
    FilePtr f = OpenFileForWriting(kGameLog, WriteMode::Append, why);
    if (!f) return;
    std::string entry = FormatEntry(type, line, local.tm_hour, local.tm_min, local.tm_sec);
    std::fprintf(f.get(), "%s\n", entry.c_str());
    FinishLog(std::move(f), kGameLog, toldGameLog, stdout);
}
