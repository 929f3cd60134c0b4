/*
 * Parses song text into a Song and prints a summary of it. Parse reads lines, drops comment tokens
 * and passes each statement to Statement. A statement either sets tempo, bar size or loop, defines
 * a voice, drum or pattern, or feeds its tokens to the pattern opened last. Patterns are stored as
 * Steps; a play line copies them, transposed and repeated, into a channel's Events and merges
 * holds. Finish then checks that all playing channels last equally long and turns the loop bar
 * into a tick. Names are looked up only among what has been read so far, so a definition must come
 * before its use.
 */
#include "tools/chipmusic/song.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace chip {
namespace {

const char* const kChannelNames[kChannels] = {"tone1", "tone2", "tone3", "noise"};

bool IsIdentifier(const std::string& s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

// The whole text must be consumed, so "12x" fails; isfinite rejects "inf" and "nan", which strtod
// accepts.
bool ParseNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return *end == '\0' && std::isfinite(value);
}

bool ParseInt(const std::string& text, int& value) {
    double d;
    // The 1e6 bound keeps the cast below inside int; fractions such as "2.5" fail because floor
    // changes them.
    if (!ParseNumber(text, d) || d != std::floor(d) || std::fabs(d) > 1e6) return false;
    value = static_cast<int>(d);
    return true;
}

// "c4", "f#3", "bb2" -> MIDI number; -1 when the text is no pitch.
int ParsePitch(const std::string& text) {
    // Semitones above C for each letter, indexed from 'a'.
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    if (text.size() < 2 || text[0] < 'a' || text[0] > 'g') return -1;
    int pitch = kSemitone[text[0] - 'a'];
    size_t pos = 1;
    // A 'b' after the letter is a flat only when more text follows, so "b4" is the note B4, while
    // "bb4" is B flat 4.
    if (text[pos] == '#' || (text[pos] == 'b' && text.size() > 2)) {
        pitch += text[pos] == '#' ? 1 : -1;
        ++pos;
    }
    if (pos + 1 != text.size() || !std::isdigit(static_cast<unsigned char>(text[pos]))) return -1;
    // Octave o adds 12*(o+1), so "c4" gives 0 + 60 = 60 and "a4" gives 9 + 60 = 69.
    return pitch + 12 * (text[pos] - '0' + 1);
}

std::string PitchName(int pitch) {
    static const char* const kNames[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                           "F#", "G",  "G#", "A",  "A#", "B"};
    // This is the inverse of ParsePitch: 61 gives "C#" and octave 61/12 - 1 = 4, so "C#4".
    return kNames[pitch % 12] + std::to_string(pitch / 12 - 1);
}

std::string Beats(int ticks) {
    std::ostringstream out;
    // Shows ticks as quarter notes, for example 36 ticks gives "1.5".
    out << static_cast<double>(ticks) / kTicksPerQuarter;
    return out.str();
}

class Parser {
   public:
    explicit Parser(std::string name) { song_.name = std::move(name); }

    // Lines are counted from 1 for messages. The CR is stripped so files with CRLF line ends parse
    // the same. A word starting with '#' ends the line's tokens.
    Song Parse(std::istream& in) {
        std::string text;
        while (std::getline(in, text)) {
            ++line_;
            if (!text.empty() && text.back() == '\r') text.pop_back();
            std::istringstream words(text);
            std::vector<std::string> tokens;
            for (std::string word; words >> word && word[0] != '#';) tokens.push_back(word);
            if (!tokens.empty()) Statement(tokens);
        }
        // Cross-statement checks run only once the whole input has been read.
        Finish();
        return std::move(song_);
    }

   private:
    [[noreturn]] void Fail(const std::string& what) const {
        // Line 0: the file as a whole.
        std::string where = line_ > 0 ? ":" + std::to_string(line_) : "";
        throw SongError(song_.name + where + ": " + what);
    }

    // A line that does not start with a keyword continues the pattern opened last; any keyword
    // closes that pattern.
    void Statement(const std::vector<std::string>& t) {
        const std::string& key = t[0];
        bool keyword = key == "tempo" || key == "beats" || key == "loop" || key == "voice" ||
                       key == "drum" || key == "pattern" || key == "play";
        if (!keyword) {
            if (!pattern_) Fail("unknown keyword '" + key + "'");
            for (const std::string& token : t) PatternToken(token);
            return;
        }
        // Clearing this before StartPattern pushes a new pattern means pattern_ never points into
        // the patterns vector after it has grown.
        pattern_ = nullptr;
        if (key == "pattern") {
            StartPattern(t);
        } else if (key == "play") {
            Play(t);
        } else if (key == "voice") {
            DefineVoice(t);
        } else if (key == "drum") {
            DefineDrum(t);
        } else {
            double value;
            if (t.size() != 2 || !ParseNumber(t[1], value)) Fail(key + " needs one number");
            if (key == "tempo") {
                if (value < 20 || value > 400) Fail("tempo must be 20 to 400");
                song_.tempo = value;
            } else if (key == "beats") {
                // The value is parsed again as an integer, so "4.5" passes ParseNumber but fails
                // here.
                if (!ParseInt(t[1], song_.beats) || song_.beats < 1 || song_.beats > 16)
                    Fail("beats must be a whole number from 1 to 16");
            } else {
                if (!ParseInt(t[1], song_.loop_bar) || song_.loop_bar < 1)
                    Fail("loop needs a bar number from 1");
                // Remembered so that Finish can blame the loop line when the bar lies past the
                // end.
                loop_line_ = line_;
            }
        }
    }

    // Splits the "key=value" settings after the name; calls set(key, value, numeric, number).
    template <typename Setter>
    void Settings(const std::vector<std::string>& t, Setter set) {
        // Index 0 is the keyword and index 1 the name. A value that is not a number gets numeric
        // false and number 0, and each setter decides whether that is allowed.
        for (size_t i = 2; i < t.size(); ++i) {
            size_t eq = t[i].find('=');
            if (eq == std::string::npos) Fail("expected key=value, got '" + t[i] + "'");
            std::string key = t[i].substr(0, eq), value = t[i].substr(eq + 1);
            double number = 0;
            bool numeric = ParseNumber(value, number);
            set(key, value, numeric, number);
        }
    }

    void CheckNewName(const std::vector<std::string>& t, const char* what) {
        if (t.size() < 2 || !IsIdentifier(t[1])) Fail(std::string(what) + " needs a name");
        // Voices, drums and patterns share one set of names, so a pattern cannot reuse a drum's
        // name.
        if (FindVoice(t[1]) >= 0 || FindDrum(t[1]) >= 0 || FindPattern(t[1]) >= 0)
            Fail("'" + t[1] + "' is already defined");
    }

    void DefineVoice(const std::vector<std::string>& t) {
        CheckNewName(t, "voice");
        Voice v;
        v.name = t[1];
        Settings(t, [&](const std::string& key, const std::string&, bool numeric, double n) {
            auto range = [&](double lo, double hi) {
                if (!numeric || n < lo || n > hi)
                    Fail(key + " must be a number from " + Number(lo) + " to " + Number(hi));
                return n;
            };
            if (key == "volume")
                v.volume = range(0, 15);
            else if (key == "decay")
                v.decay = range(0, 1000);
            else if (key == "sustain")
                v.sustain = range(0, 15);
            else if (key == "vibrato")
                v.vibrato = range(0, 100);
            else if (key == "arp") {
                // range returns the raw value; the cast truncates it, so arp=2.5 becomes 2,
                // differs from n and is rejected.
                v.arp = static_cast<int>(range(1, 60));
                if (v.arp != n) Fail("arp must be a whole number of frames");
            } else if (key == "gate") {
                // range accepts 0, so the next line excludes it separately.
                v.gate = range(0, 1);
                if (v.gate <= 0) Fail("gate must be above 0");
            } else
                Fail("unknown voice setting '" + key + "'");
        });
        song_.voices.push_back(v);
    }

    void DefineDrum(const std::vector<std::string>& t) {
        CheckNewName(t, "drum");
        // PatternToken tries "r" and drum names before notes, so a drum called "c4" would hide the
        // note.
        if (t[1] == "r" || ParsePitch(t[1]) >= 0) Fail("drum name '" + t[1] + "' reads as a note");
        Drum d;
        d.name = t[1];
        Settings(t, [&](const std::string& key, const std::string& value, bool numeric, double n) {
            auto range = [&](double lo, double hi) {
                if (!numeric || n < lo || n > hi)
                    Fail(key + " must be a number from " + Number(lo) + " to " + Number(hi));
                return n;
            };
            if (key == "noise") {
                if (value != "white" && value != "periodic")
                    Fail("noise must be white or periodic");
                d.white = value == "white";
            } else if (key == "rate") {
                d.rate = static_cast<int>(range(0, 2));
                if (d.rate != n) Fail("rate must be 0, 1 or 2");
            } else if (key == "volume")
                d.volume = range(0, 15);
            else if (key == "decay")
                d.decay = range(0, 1000);
            else
                Fail("unknown drum setting '" + key + "'");
        });
        song_.drums.push_back(d);
    }

    void StartPattern(const std::vector<std::string>& t) {
        CheckNewName(t, "pattern");
        song_.patterns.push_back(Pattern{t[1], {}});
        pattern_ = &song_.patterns.back();
        voice_ = -1;
        // Each pattern starts with quarter-note length and no voice, whatever the previous pattern
        // left.
        ticks_ = kTicksPerQuarter;
        pattern_ticks_ = 0;
        // Tokens after the name on the same line belong to the pattern.
        for (size_t i = 2; i < t.size(); ++i) PatternToken(t[i]);
    }

    void PatternToken(const std::string& token) {
        if (token == "|") {
            int bar = song_.beats * kTicksPerQuarter;
            // With beats 4 a bar is 96 ticks; after three quarters (72 ticks) a bar line fails
            // with "after 3 beats".
            if (pattern_ticks_ % bar != 0)
                Fail("bar line after " + Beats(pattern_ticks_) + " beats of pattern '" +
                     pattern_->name + "'; a bar has " + std::to_string(song_.beats));
            return;
        }
        if (token[0] == '@') {
            voice_ = FindVoice(token.substr(1));
            if (voice_ < 0) Fail("unknown voice '" + token.substr(1) + "'");
            return;
        }
        size_t slash = token.find('/');
        std::string base = token.substr(0, slash);
        // A length persists: later tokens without one reuse ticks_.
        if (slash != std::string::npos) ticks_ = Length(token.substr(slash + 1));

        Step step;
        step.ticks = ticks_;
        if (base == "r") {
            step.kind = StepKind::Rest;
        } else if (base == "~") {
            step.kind = StepKind::Hold;
        } else if ((step.drum = FindDrum(base)) >= 0) {
            step.kind = StepKind::Hit;
        } else {
            step.kind = StepKind::Note;
            std::istringstream parts(base);
            // "a3,c4,e4" splits into three pitches. A leading comma yields an empty part that
            // ParsePitch rejects.
            for (std::string part; std::getline(parts, part, ',');) {
                int pitch = ParsePitch(part);
                if (pitch < 0) Fail("bad note '" + token + "'");
                CheckRange(pitch, "'" + token + "'");
                step.pitches.push_back(pitch);
            }
            // getline gives no empty last part for a trailing comma, so "c4," must be caught here.
            // A bare "/8" leaves no pitches at all.
            if (step.pitches.empty() || base.back() == ',') Fail("bad note '" + token + "'");
            // Only notes need a voice; rests, holds and drum hits do not.
            if (voice_ < 0) Fail("note '" + token + "' before any @voice");
            step.voice = voice_;
        }
        pattern_->steps.push_back(step);
        pattern_ticks_ += step.ticks;
    }

    int Length(const std::string& text) {
        bool dotted = !text.empty() && text.back() == '.';
        int n = 0;
        // A whole note is 96 ticks and n must divide it: /8 gives 12, /3 gives 32, while /5 and
        // /64 fail.
        if (!ParseInt(dotted ? text.substr(0, text.size() - 1) : text, n) || n < 1 ||
            4 * kTicksPerQuarter % n != 0)
            Fail("bad length '/" + text + "'");
        int ticks = 4 * kTicksPerQuarter / n;
        if (dotted) {
            // A dot adds half the length, which must be whole: /8. gives 12 + 6 = 18, /32. (3
            // ticks) fails.
            if (ticks % 2) Fail("bad length '/" + text + "'");
            ticks += ticks / 2;
        }
        return ticks;
    }

    void CheckRange(int pitch, const std::string& what) const {
        if (pitch < kLowestPitch) Fail(what + " is below A2, the lowest pitch of the chip");
        if (pitch > kHighestPitch) Fail(what + " is above C8");
    }

    void Play(const std::vector<std::string>& t) {
        int channel = -1;
        for (int c = 0; c < kChannels; ++c)
            if (t.size() > 1 && t[1] == kChannelNames[c]) channel = c;
        if (channel < 0) Fail("play needs a channel: tone1, tone2, tone3 or noise");
        if (t.size() < 3) Fail("play needs at least one pattern");
        // When a channel has several play lines, the last one is kept; Finish reports a length
        // mismatch there.
        play_line_[channel] = line_;
        for (size_t i = 2; i < t.size(); ++i) PlayItem(channel, t[i]);
    }

    // "name", "name+5", "name-2*3" ...
    void PlayItem(int channel, const std::string& item) {
        size_t end = 0;
        while (end < item.size() && item[end] != '+' && item[end] != '-' && item[end] != '*') ++end;
        int index = FindPattern(item.substr(0, end));
        if (index < 0) Fail("unknown pattern '" + item.substr(0, end) + "'");
        int transpose = 0, count = 1;
        size_t star = item.find('*', end);
        std::string shift =
            item.substr(end, star == std::string::npos ? std::string::npos : star - end);
        // A bare "+" or "-" has no number and fails.
        if (!shift.empty() && (shift.size() < 2 || !ParseInt(shift.substr(1), transpose)))
            Fail("bad transposition in '" + item + "'");
        // The digits are parsed without their sign, so the sign is applied here.
        if (!shift.empty() && shift[0] == '-') transpose = -transpose;
        if (star != std::string::npos &&
            (!ParseInt(item.substr(star + 1), count) || count < 1 || count > 64))
            Fail("bad repeat count in '" + item + "'");

        const Pattern& p = song_.patterns[index];
        std::vector<Event>& events = song_.channels[channel];
        for (int rep = 0; rep < count; ++rep) {
            for (const Step& s : p.steps) {
                if (s.kind == StepKind::Hit && channel != kNoiseChannel)
                    Fail("pattern '" + p.name + "' has drums; only the noise channel plays them");
                if (s.kind == StepKind::Note && channel == kNoiseChannel)
                    Fail("pattern '" + p.name + "' has notes; the noise channel plays only drums");
                // Events of a channel are contiguous: each starts where the previous one ends,
                // across patterns and repeats.
                int start = events.empty() ? 0 : events.back().start + events.back().ticks;
                // A hold lengthens whatever came before, even in the previous pattern or repeat. A
                // hold that opens a channel has nothing to extend and becomes a rest below.
                if (s.kind == StepKind::Hold && !events.empty()) {
                    events.back().ticks += s.ticks;
                    continue;
                }
                Event e;
                e.start = start;
                e.ticks = s.ticks;
                e.kind = s.kind == StepKind::Hold ? StepKind::Rest : s.kind;
                e.voice = s.voice;
                e.drum = s.drum;
                for (int pitch : s.pitches) {
                    // The range is checked after transposing: c4+60 plays C9, which is above 108
                    // and fails.
                    CheckRange(pitch + transpose,
                               "'" + item + "' plays " + PitchName(pitch + transpose) + ", which");
                    e.pitches.push_back(pitch + transpose);
                }
                events.push_back(e);
            }
        }
    }

    void Finish() {
        line_ = 0;
        // A tempo line always sets tempo to at least 20, so 0 here means there was none.
        if (song_.tempo <= 0) Fail("no tempo line");
        int first = -1;
        for (int c = 0; c < kChannels; ++c) {
            const std::vector<Event>& ev = song_.channels[c];
            if (ev.empty()) continue;
            // The first channel that plays sets the song length; silent channels are skipped and
            // need not match.
            int length = ev.back().start + ev.back().ticks;
            if (first < 0) {
                first = c;
                song_.length = length;
            } else if (length != song_.length) {
                line_ = play_line_[c];
                Fail(std::string("channel ") + kChannelNames[c] + " lasts " + Beats(length) +
                     " beats, but " + kChannelNames[first] + " lasts " + Beats(song_.length));
            }
        }
        if (first < 0) Fail("nothing is played");
        if (song_.loop_bar > 0) {
            // The loop bar is 1-based: bar 3 with 4 beats starts at (3-1)*4*24 = 192 ticks.
            song_.loop_tick = (song_.loop_bar - 1) * song_.beats * kTicksPerQuarter;
            if (song_.loop_tick >= song_.length) {
                line_ = loop_line_;
                Fail("loop bar " + std::to_string(song_.loop_bar) + " is past the end of the tune");
            }
        }
    }

    // Prints range limits without trailing zeros, for example "15" and "0.5".
    static std::string Number(double d) {
        std::ostringstream out;
        out << d;
        return out.str();
    }
    // Linear search returning the index, or -1 when no name matches; FindDrum and FindPattern work
    // the same way.
    int FindVoice(const std::string& n) const {
        for (size_t i = 0; i < song_.voices.size(); ++i)
            if (song_.voices[i].name == n) return static_cast<int>(i);
        return -1;
    }
    int FindDrum(const std::string& n) const {
        for (size_t i = 0; i < song_.drums.size(); ++i)
            if (song_.drums[i].name == n) return static_cast<int>(i);
        return -1;
    }
    int FindPattern(const std::string& n) const {
        for (size_t i = 0; i < song_.patterns.size(); ++i)
            if (song_.patterns[i].name == n) return static_cast<int>(i);
        return -1;
    }

    Song song_;
    int line_ = 0;
    int loop_line_ = 0;
    int play_line_[kChannels] = {};
    Pattern* pattern_ = nullptr;  // the pattern whose tokens the following lines hold
    int voice_ = -1;              // the pattern's current voice
    // The length the next token without "/n" uses.
    int ticks_ = kTicksPerQuarter;
    int pattern_ticks_ = 0;  // length of the pattern so far
};

}  // namespace

Song ParseSong(std::istream& in, const std::string& name) { return Parser(name).Parse(in); }

Song ParseSongFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw SongError(path + ": cannot open");
    // The path is used as the name, so messages read "<path>:<line>: ...".
    return ParseSong(in, path);
}

std::string Summary(const Song& song) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(1);
    // SecondsAt turns ticks into seconds: 384 ticks at 120 bpm is 384*60/(120*24) = 8.0 s.
    out << song.name << ": " << song.SecondsAt(song.length) << " s at " << song.tempo << " bpm, ";
    if (song.loop_tick >= 0)
        out << "loops to bar " << song.loop_bar << " (" << song.SecondsAt(song.loop_tick) << " s)";
    else
        out << "no loop";
    out << "\n";
    for (int c = 0; c < kChannels; ++c) {
        int notes = 0, lo = 1000, hi = -1;
        for (const Event& e : song.channels[c]) {
            // Holds are merged into the event before them, so a held note counts once. A leading
            // hold became a rest and is not counted.
            if (e.kind == StepKind::Rest) continue;
            ++notes;
            for (int p : e.pitches) {
                lo = std::min(lo, p);
                hi = std::max(hi, p);
            }
        }
        out << "  " << kChannelNames[c] << ": " << notes
            << (c == kNoiseChannel ? " hits" : " notes");
        // Noise events carry no pitches, so hi stays -1 and no range is printed for that channel.
        if (hi >= 0) out << ", " << PitchName(lo) << " to " << PitchName(hi);
        out << "\n";
    }
    return out.str();
}

}  // namespace chip
