/*
 * Writes the engine's error reports and the game's log. Each Exception constructor prints its
 * report to standard error, then appends it to "Exception.log". GameLog replaces "game.log" with a
 * heading at start-up and appends one time-stamped line per entry. Every write opens its file anew
 * and closes it through FinishLog, so no log stays open between entries. A LogFile's told flag,
 * shared by OpenLog, Tell and FinishLog, keeps repeated failures to one warning until a write
 * works again.
 */
#include "talmoor/Exception.h"

#include <cstdio>
#include <ctime>
#include <iostream>
#include <utility>

#include "talmoor/FilePtr.h"
#include "talmoor/Object.h"

namespace {

// Dereferences `source`, so a caller must pass an object; callers without one make a fresh Object.
std::string reportHead(const Object* source) {
    return "Exception thrown by instance of " + source->GetName() + " (ID: " +
           std::to_string(source->GetID()) + ")";
}

// A log and where its failures are said. One that cannot be opened or written (a full
// disk) is reported the first time and then not again until a write to it has worked.
struct LogFile {
    const char* name;
    std::FILE* report;
    bool told = false;
};
// Failures of the exception log are said on standard error, those of the game log on standard
// output.
LogFile exceptionLog{"Exception.log", stderr}, gameLog{"game.log", stdout};

void Tell(LogFile& log, const char* what, const std::string& why) {
    // A failure already told is silent until FinishLog clears the flag after a write that worked.
    if (log.told) return;
    log.told = true;
    std::fprintf(log.report, "[WARNING] %s %s: %s\n", what, log.name, why.c_str());
    std::fflush(log.report);
}

// Opens the log for writing, or says why not.
FilePtr OpenLog(LogFile& log, WriteMode mode) {
    std::string why;
    FilePtr f = OpenFileForWriting(log.name, mode, why);
    if (!f) Tell(log, "Not writing", why);
    return f;
}

void FinishLog(FilePtr f, LogFile& log) {
    std::string why;
    // A flush and close that both worked clears the flag, so the next failure is warned about
    // again.
    if (FinishWriting(std::move(f), why))
        log.told = false;
    else
        Tell(log, "Couldn't write", why);
}

}  // namespace

Exception::Exception(const Object* source, const std::string& message) {
    std::cerr << reportHead(source) << std::endl;
    std::cerr << "Message: " << message << std::endl;
    Log(source, message);
}

Exception::Exception() {
    std::cerr << "Undefined exception thrown!" << std::endl;
    // A throwaway Object serves as the source, since reportHead needs one.
    Object fresh;
    Log(&fresh, "Undefined Exception thrown!");
}

void Exception::ThrowFresh(const std::string& message) {
    Object fresh;
    throw Exception(&fresh, message);
}

void Exception::Log(const Object* source, const std::string& message) {
    // The report itself has reached standard error already.
    FilePtr f = OpenLog(exceptionLog, WriteMode::Append);
    // The report is then only on standard error; nothing is thrown from a failed log.
    if (!f) return;
    std::fprintf(f.get(), "%s\nMessage: %s\n----\n", reportHead(source).c_str(),
                 message.c_str());
    FinishLog(std::move(f), exceptionLog);
}

bool Exception::LogFailureTold() { return exceptionLog.told; }

void GameLog::Initialize() {
    FilePtr f = OpenLog(gameLog, WriteMode::Replace);
    if (!f) return;
    std::fputs("VARDRUN LOG:\n", f.get());
    FinishLog(std::move(f), gameLog);
}

std::string GameLog::FormatEntry(const std::string& type, const std::string& line, int hour,
                                 int minute, int second) {
    // Fields are not zero-padded: ("INFO", "ready", 9, 5, 7) gives "[INFO] (9:5:7) - ready".
    return "[" + type + "] (" + std::to_string(hour) + ":" + std::to_string(minute) + ":" +
           std::to_string(second) + ") - " + line;
}

void GameLog::Write(const std::string& type, const std::string& line) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    FilePtr f = OpenLog(gameLog, WriteMode::Append);
    if (!f) return;
    std::string entry = FormatEntry(type, line, local.tm_hour, local.tm_min, local.tm_sec);
    std::fprintf(f.get(), "%s\n", entry.c_str());
    FinishLog(std::move(f), gameLog);
}

bool GameLog::FailureTold() { return gameLog.told; }
