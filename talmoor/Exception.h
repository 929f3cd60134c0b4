#pragma once
#include <string>

class Object;

// The engine's error type. Constructing it writes the report (standard error and
// "Exception.log"); it is then thrown by value and carries nothing further.
class Exception {
public:
    Exception();
    Exception(const Object* source, const std::string& message);
    ~Exception() = default;

    static void Log(const Object* source, const std::string& message);
    // Whether a failure to open or write "Exception.log" has been reported and no write to
    // it has worked since: the next failure then goes unsaid.
    static bool LogFailureTold();

    // Reports the message with a fresh plain Object as its source and throws, as the
    // registry and the save functions do for errors that belong to no object.
    [[noreturn]] static void ThrowFresh(const std::string& message);
};

// Static writer of "game.log": a heading at start-up, then one time-stamped line per entry.
class GameLog {
public:
    GameLog() = delete;
    static void Initialize();
    static void Write(const std::string& type, const std::string& line);
    // Whether a failure to open or write "game.log" has been reported and no write to it
    // has worked since: the next failure then goes unsaid.
    static bool FailureTold();
    // The entry line without its newline, for a given local time.
    static std::string FormatEntry(const std::string& type, const std::string& line,
                                   int hour, int minute, int second);
};
