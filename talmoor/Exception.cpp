#include "talmoor/Exception.h"

#include <cstdio>
#include <ctime>
#include <iostream>

#include "talmoor/Object.h"

namespace {
const char* const kExceptionLog = "Exception.log";
const char* const kGameLog = "game.log";

std::string reportHead(const Object* source) {
    return "Exception thrown by instance of " + source->GetName() + " (ID: " +
           std::to_string(source->GetID()) + ")";
}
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
    FILE* f = std::fopen(kExceptionLog, "a");
    if (!f) return;  // the report already reached standard error
    std::fprintf(f, "%s\nMessage: %s\n----\n", reportHead(source).c_str(), message.c_str());
    std::fclose(f);
}

void GameLog::Initialize() {
    FILE* f = std::fopen(kGameLog, "w");
    if (!f) return;
    std::fputs("VARDRUN LOG:\n", f);
    std::fflush(f);
    std::fclose(f);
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
    FILE* f = std::fopen(kGameLog, "a");
    if (!f) return;
    std::string entry = FormatEntry(type, line, local.tm_hour, local.tm_min, local.tm_sec);
    std::fprintf(f, "%s\n", entry.c_str());
    std::fflush(f);
    std::fclose(f);
}
