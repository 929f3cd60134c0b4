#pragma once
#include <array>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

// Note data for the SN76489 chip: three square-wave tone channels and one noise channel.
//
// A song file is plain text, one statement a line; a token starting with "#" starts a comment
// that runs to the end of the line.
//
//   tempo 96                     quarter notes per minute
//   beats 4                      quarter notes per bar (default 4), used by "loop"
//   loop 3                       after its end the tune jumps back to the start of bar 3;
//                                without this line the tune ends
//   voice lead volume=13 decay=4 sustain=9 vibrato=12 arp=2 gate=0.9
//        volume  loudness at the start of a note, 0 to 15 (the chip's 16 levels, 2 dB apart)
//        decay   loudness steps lost per second, down to sustain
//        vibrato depth in cents, swinging 5.5 times a second once a note has sounded a while
//        arp     frames (1/60 s) per step when a note is a chord played as an arpeggio
//        gate    part of its length a note sounds before it falls silent (above 0, up to 1)
//   drum k noise=white rate=2 volume=15 decay=90
//        noise   white or periodic; rate 0 (high hiss) to 2 (low rumble)
//   pattern verseA               starts a pattern; its tokens follow on this and later lines
//     @lead                      plays the following notes with voice "lead"
//     e4/8 g#4/16 bb3/4. r/2     pitch (a to g, "#" sharp or "b" flat, octave 0 to 8),
//                                length /1 /2 /3 /4 /6 /8 /12 /16 /24 /32, "." for dotted;
//                                without a length the previous one of the pattern is kept;
//                                "r" is a rest, "~" holds what sounds for another length
//     a3,c4,e4/2                 a chord, played as a fast arpeggio
//     |                          bar line: checks that the pattern so far fills whole bars
//     k/8 h s h                  a drum defined by "drum" (noise channel only)
//   play tone1 intro verseA verseA+5 chorus*2
//        appends patterns to a channel (tone1, tone2, tone3, noise); "+n" / "-n" transposes
//        by semitones, "*n" repeats. Every channel that plays must last equally long.
//
// The tone channels reach down to A2 (110 Hz); lower notes are rejected.
namespace chip {

constexpr int kTicksPerQuarter = 24;
constexpr int kChannels = 4;  // tone1, tone2, tone3, noise
constexpr int kNoiseChannel = 3;
constexpr int kLowestPitch = 45;    // A2, the lowest pitch the 10-bit tone counter reaches
constexpr int kHighestPitch = 108;  // C8

// A malformed line: the message reads "<file>:<line>: <what is wrong>".
class SongError : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
};

struct Voice {
    std::string name;
    double volume = 12;
    double decay = 0;
    double sustain = 0;
    double vibrato = 0;
    int arp = 2;
    double gate = 1;
};

struct Drum {
    std::string name;
    bool white = true;
    int rate = 0;
    double volume = 12;
    double decay = 60;
};

enum class StepKind { Note, Rest, Hold, Hit };

struct Step {
    StepKind kind = StepKind::Rest;
    std::vector<int> pitches;  // MIDI numbers (60 is middle C); several make an arpeggio
    int voice = -1;            // index into Song::voices
    int drum = -1;             // index into Song::drums
    int ticks = 0;
};

struct Pattern {
    std::string name;
    std::vector<Step> steps;
};

// One sounding span of a channel; holds are merged into the span before them.
struct Event {
    int start = 0;  // ticks from the start of the tune
    int ticks = 0;
    StepKind kind = StepKind::Rest;
    std::vector<int> pitches;
    int voice = -1;
    int drum = -1;
};

struct Song {
    std::string name;
    double tempo = 0;
    int beats = 4;
    int loop_bar = 0;  // 0: no loop
    std::vector<Voice> voices;
    std::vector<Drum> drums;
    std::vector<Pattern> patterns;
    std::array<std::vector<Event>, kChannels> channels;
    int length = 0;      // ticks
    int loop_tick = -1;  // -1: no loop

    double SecondsAt(int tick) const { return tick * 60.0 / (tempo * kTicksPerQuarter); }
};

// Reads a song; name is used in error messages. Throws SongError.
Song ParseSong(std::istream& in, const std::string& name);
Song ParseSongFile(const std::string& path);

// One line per channel: notes, pitch range; plus length and loop point.
std::string Summary(const Song& song);

}  // namespace chip
