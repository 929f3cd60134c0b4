#pragma once
#include "talmoor/Exception.h"
#include "talmoor/Object.h"
#include "test_util.h"

// For a test that has the logs fail: at its end each log is written once, in a folder of
// its own, so that the next failure of a log is reported again.
class ScopedLogFailures {
public:
    ScopedLogFailures() = default;
    ~ScopedLogFailures() {
        TempDir dir;
        ScopedChdir cd(dir.path());
        GameLog::Write("TEST", "a log that works again");
        Object source;
        Exception::Log(&source, "a log that works again");
    }
    ScopedLogFailures(const ScopedLogFailures&) = delete;
    ScopedLogFailures& operator=(const ScopedLogFailures&) = delete;
};
