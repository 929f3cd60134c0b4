/*
 * Turns a parsed Song into the bytes of a VGM file. Sequencer picks sample times: every 60 Hz
 * frame, every event start and the loop point. At each of these it works out every channel's
 * period, attenuation and noise setting and passes only changed registers to VgmWriter. VgmWriter
 * keeps a current time and a byte stream. It writes waits only when a command or the loop mark
 * needs them, and Finish adds silence, the end marker and the header. Times given to WaitUntil
 * must not decrease, and Finish must come last.
 */
#include "tools/chipmusic/vgm.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace chip {
namespace {

constexpr int kHeaderSize = 0x40;
constexpr double kTwoPi = 6.283185307179586;

// Stores v little-endian, as all VGM header fields are.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

void VgmWriter::WaitUntil(uint64_t sample) {
    if (sample < now_) throw std::logic_error("VGM time runs backwards");
    // Only the time moves; the wait bytes are written by the next Flush.
    now_ = sample;
}

void VgmWriter::Write(uint8_t value) {
    Flush();
    // 0x50 is the VGM command for one SN76489 write, followed by its data byte.
    data_.push_back(0x50);
    data_.push_back(value);
}

void VgmWriter::Flush() {
    uint64_t wait = now_ - written_;
    while (wait > 0) {
        // The frame wait has its own one-byte command; 1 to 16 samples fit in 0x70..0x7F. Longer
        // waits use 0x61 with a 16-bit count, repeated as needed: 65540 becomes 0x61 FF FF and
        // then 0x74.
        if (wait == kFrameSamples) {
            data_.push_back(0x62);
            wait = 0;
        } else if (wait <= 16) {
            data_.push_back(static_cast<uint8_t>(0x70 + wait - 1));
            wait = 0;
        } else {
            uint64_t n = std::min<uint64_t>(wait, 0xFFFF);
            data_.push_back(0x61);
            data_.push_back(static_cast<uint8_t>(n & 0xFF));
            data_.push_back(static_cast<uint8_t>(n >> 8));
            wait -= n;
        }
    }
    written_ = now_;
}

void VgmWriter::MarkLoop() {
    // Flushing first places the loop offset after the pending wait, at the first command sounding
    // at now_.
    Flush();
    loop_offset_ = static_cast<long>(data_.size());
    loop_sample_ = now_;
}

std::vector<uint8_t> VgmWriter::Finish(uint64_t total_samples) {
    WaitUntil(total_samples);
    // Maximum attenuation on each of the four channels, so playback ends silent.
    for (uint8_t silence : {0x9F, 0xBF, 0xDF, 0xFF}) Write(silence);
    data_.push_back(0x66);

    std::vector<uint8_t> file(kHeaderSize + data_.size(), 0);
    file[0] = 'V';
    file[1] = 'g';
    file[2] = 'm';
    file[3] = ' ';
    std::copy(data_.begin(), data_.end(), file.begin() + kHeaderSize);
    // The end-of-file offset is relative to 0x04 and the loop offset to 0x1C. The data offset at
    // 0x34 is relative to 0x34, so the data starts at 0x40.
    Put32(file, 0x04, static_cast<uint32_t>(file.size() - 4));
    Put32(file, 0x08, 0x150);
    Put32(file, 0x0C, static_cast<uint32_t>(kChipClock));
    Put32(file, 0x18, static_cast<uint32_t>(total_samples));
    if (loop_offset_ >= 0) {
        Put32(file, 0x1C, static_cast<uint32_t>(kHeaderSize + loop_offset_ - 0x1C));
        // The loop length counts samples from the loop mark to the end.
        Put32(file, 0x20, static_cast<uint32_t>(total_samples - loop_sample_));
    }
    Put32(file, 0x24, 60);
    file[0x28] = 0x09;  // noise feedback pattern 0x0009
    file[0x2A] = 16;    // noise shift register width
    Put32(file, 0x34, kHeaderSize - 0x34);
    return file;
}

namespace {

// What one channel should sound like at a moment.
struct ChannelState {
    // 0 means no period has been set yet, so the first real one always differs.
    int period = 0;  // tone counter, 1 to 1023
    int attenuation = 15;
    int noise = -1;        // noise control value
    bool trigger = false;  // a drum starts: write the noise control even if unchanged
};

class Sequencer {
   public:
    explicit Sequencer(const Song& song) : song_(song) {
        // At 120 bpm this is 44100*60/(120*24) = 918.75 samples per tick; SampleAt rounds the
        // products.
        samples_per_tick_ = kVgmRate * 60.0 / (song.tempo * kTicksPerQuarter);
    }

    std::vector<uint8_t> Render() {
        uint64_t total = SampleAt(song_.length);
        // Without a loop, loop lies past every time, so t == loop never holds.
        uint64_t loop = song_.loop_tick >= 0 ? SampleAt(song_.loop_tick) : total + 1;
        std::vector<uint64_t> times;
        for (uint64_t t = 0; t < total; t += kFrameSamples) times.push_back(t);
        for (const std::vector<Event>& events : song_.channels)
            for (const Event& e : events) times.push_back(SampleAt(e.start));
        if (loop < total) times.push_back(loop);
        std::sort(times.begin(), times.end());
        times.erase(std::unique(times.begin(), times.end()), times.end());

        // Every register is written at the start and again at the loop point, where the
        // player arrives from the end of the tune.
        const ChannelState unknown{0, -1, -1, false};
        VgmWriter vgm;
        ChannelState last[kChannels] = {unknown, unknown, unknown, unknown};
        for (uint64_t t : times) {
            if (t >= total) break;
            vgm.WaitUntil(t);
            if (t == loop) {
                vgm.MarkLoop();
                // With no earlier state to compare against, every channel's registers are written
                // again right after the loop mark.
                for (ChannelState& s : last) s = unknown;
            }
            for (int c = 0; c < kChannels; ++c) {
                // StateAt must be called for each channel at increasing t, because EventAt's
                // cursor only moves forward.
                ChannelState now = StateAt(c, t, last[c]);
                Emit(vgm, c, now, last[c]);
                last[c] = now;
            }
        }
        return vgm.Finish(total);
    }

   private:
    uint64_t SampleAt(int tick) const {
        return static_cast<uint64_t>(std::llround(tick * samples_per_tick_));
    }

    const Event* EventAt(int channel, uint64_t t) {
        const std::vector<Event>& events = song_.channels[channel];
        size_t& i = cursor_[channel];
        while (i < events.size() && SampleAt(events[i].start + events[i].ticks) <= t) ++i;
        return i < events.size() && SampleAt(events[i].start) <= t ? &events[i] : nullptr;
    }

    ChannelState StateAt(int channel, uint64_t t, const ChannelState& last) {
        ChannelState s;
        // Period and noise carry over, so a rest changes only the attenuation, which defaults to
        // 15 (silent).
        s.period = last.period;
        s.noise = last.noise;
        const Event* e = EventAt(channel, t);
        if (!e || e->kind == StepKind::Rest) return s;

        uint64_t start = SampleAt(e->start);
        uint64_t elapsed = t - start;
        double seconds = static_cast<double>(elapsed) / kVgmRate;
        double loudness;
        if (e->kind == StepKind::Hit) {
            const Drum& d = song_.drums[e->drum];
            // 0xE0 addresses the noise register; 4 selects white noise and the low bits the rate.
            s.noise = 0xE0 | (d.white ? 4 : 0) | d.rate;
            // Set only on a hit's first sample, so two equal drums in a row still rewrite the
            // noise register.
            s.trigger = elapsed == 0;
            // Volume 15 with decay 90 reaches 0 after 1/6 s.
            loudness = std::max(0.0, d.volume - d.decay * seconds);
        } else {
            const Voice& v = song_.voices[e->voice];
            // Decay stops at sustain, which is capped at the start volume.
            loudness = std::max(v.volume - v.decay * seconds, std::min(v.sustain, v.volume));
            if (elapsed >= v.gate * static_cast<double>(SampleAt(e->start + e->ticks) - start))
                loudness = 0;
            // Each pitch lasts arp frames: with arp 2 and three pitches, frames 0-1, 2-3 and 4-5
            // play them in turn, then it repeats. A single pitch always gives step 0.
            size_t step = elapsed / kFrameSamples / v.arp % e->pitches.size();
            double hz = 440.0 * std::pow(2.0, (e->pitches[step] - 69) / 12.0);
            // Vibrato starts after 10 frames; the depth in cents becomes a ratio of
            // 2^(cents/1200).
            if (v.vibrato > 0 && elapsed > 10 * kFrameSamples)
                hz *= std::pow(2.0, v.vibrato * std::sin(kTwoPi * 5.5 * seconds) / 1200.0);
            // A4 at 440 Hz gives 3579545/14080, about 254; A2 at 110 Hz gives 1017, still inside
            // 10 bits.
            s.period = std::clamp(static_cast<int>(std::lround(kChipClock / (32.0 * hz))), 1, 1023);
        }
        // Loudness 12 becomes attenuation 3; the chip takes attenuation, where 15 is silence.
        s.attenuation = 15 - std::clamp(static_cast<int>(std::lround(loudness)), 0, 15);
        return s;
    }

    static void Emit(VgmWriter& vgm, int channel, const ChannelState& now,
                     const ChannelState& last) {
        // Bits 5-6 of a latch byte select the channel.
        uint8_t ch = static_cast<uint8_t>(channel << 5);
        if (channel == kNoiseChannel) {
            if (now.noise >= 0 && (now.trigger || now.noise != last.noise))
                vgm.Write(static_cast<uint8_t>(now.noise));
        } else if (now.period != last.period && now.period > 0) {
            // The latch byte carries the low 4 bits of the period and the data byte the high 6
            // bits: period 254 (0xFE) on tone1 is 0x8E and then 0x0F.
            vgm.Write(static_cast<uint8_t>(0x80 | ch | (now.period & 15)));
            vgm.Write(static_cast<uint8_t>(now.period >> 4));
        }
        if (now.attenuation != last.attenuation)
            vgm.Write(static_cast<uint8_t>(0x90 | ch | now.attenuation));
    }

    // Held by reference, so the Song must outlive the Sequencer.
    const Song& song_;
    double samples_per_tick_;
    // The next event index per channel, used by EventAt.
    size_t cursor_[kChannels] = {};
};

}  // namespace

std::vector<uint8_t> RenderSong(const Song& song) { return Sequencer(song).Render(); }

void SaveFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // The stream state is checked once, after the write, so this catches both a file that could
    // not be opened and a failed write.
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace chip
