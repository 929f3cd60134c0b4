// chipmusic <song.txt> <out.vgm>: turns note data into an SN76489 VGM file and prints a summary.
#include <cstdio>
#include <exception>

#include "tools/chipmusic/song.h"
#include "tools/chipmusic/vgm.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: chipmusic <song.txt> <out.vgm>\n");
        return 2;
    }
    try {
        chip::Song song = chip::ParseSongFile(argv[1]);
        chip::SaveFile(argv[2], chip::RenderSong(song));
        std::printf("%s", chip::Summary(song).c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "chipmusic: %s\n", e.what());
        return 1;
    }
    return 0;
}
