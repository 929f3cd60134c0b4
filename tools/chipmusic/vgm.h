#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/chipmusic/song.h"

namespace chip {

constexpr int kVgmRate = 44100;           // VGM time unit: samples at 44.1 kHz
constexpr int kFrameSamples = 735;        // one 60 Hz frame
constexpr double kChipClock = 3579545.0;  // SN76489 clock

// Builds a VGM 1.50 file for one SN76489: register writes at sample times, an optional
// loop point, the header with sizes and sample counts.
class VgmWriter {
   public:
    // Moves the time forward to sample; earlier times are not allowed.
    void WaitUntil(uint64_t sample);
    void Write(uint8_t value);  // one PSG register byte
    void MarkLoop();            // the tune loops back to the commands that follow
    std::vector<uint8_t> Finish(uint64_t total_samples);

   private:
    void Flush();  // emits the waits up to now; waits are written lazily, before a command

    std::vector<uint8_t> data_;
    uint64_t now_ = 0;
    uint64_t written_ = 0;  // time up to which waits have been emitted
    long loop_offset_ = -1;
    uint64_t loop_sample_ = 0;
};

// The song's register writes, frame by frame, as a VGM file.
std::vector<uint8_t> RenderSong(const Song& song);

// Writes bytes to path; throws std::runtime_error on failure.
void SaveFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace chip
