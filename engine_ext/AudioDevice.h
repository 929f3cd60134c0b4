#pragma once
#include <set>
#include <streambuf>
#include <string>

// Whether the multimedia library could open an audio device. Asked once; without a
// device every sound call fails with an error message (and a playing stream would
// spin on them), so the registry then makes no sound objects at all. From then on the
// library's error stream passes each OpenAL failure on once (OpenALErrorsOnce).
bool AudioDeviceAvailable();

// A stream buffer in front of the multimedia library's error stream: it hands every
// message (the text up to a flush) on to `sink`, but a report of a failed OpenAL call only
// the first time that very report comes. The library reports every failing call, so one
// broken source would otherwise print at every frame. Each thread keeps its own message
// and what it has reported, so the music's streaming thread needs no lock.
class OpenALErrorsOnce : public std::streambuf {
public:
    explicit OpenALErrorsOnce(std::streambuf* sink) : sink_(sink) {}

protected:
    int overflow(int c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    std::streambuf* sink_;
};
