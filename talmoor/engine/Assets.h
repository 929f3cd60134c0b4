#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine_ext/mpk2.h"
#include "engine_ext/mxmath.h"

class Image;
class GameObject;
class emuStream;
namespace sf {
class Sound;
class SoundBuffer;
}  // namespace sf

// The engine's one registry of loaded resources: images by identifier and by
// registration index, sound effects, music and level file names by index, the pack
// archive and the single music stream. Everything is static; the class is never made.
class Assets {
public:
    static int TileWidth;   // from the asset list's "tilewidth"; nothing reads it
    static int TileHeight;  // from the asset list's "tileheight"; nothing reads it
    static int svolume;     // given to a sound effect each time it plays
    static int mvolume;     // given to the music stream when it is created
    static bool music;      // PlayMusic starts nothing while false
    static bool sound;      // the play operations do nothing while false

    static std::vector<Image*> ls_images;              // owned, registration order
    static std::vector<GameObject*> ls_objects;        // owned prototypes of the 2D room layer
    static std::vector<sf::SoundBuffer*> ls_sbuffers;  // owned, parallel to ls_sounds
    static std::vector<sf::Sound*> ls_sounds;          // owned, sound order
    static std::vector<std::string> nt_images;         // identifiers, parallel to ls_images
    static std::vector<std::string> nt_levels;         // map file names, level order
    static std::vector<std::string> nt_music;          // chip-music file names, music order
    static emuStream* myEmuStream;                     // owned; at most one stream
    static MPK2 packfile;

    // The most the registry holds decoded, in bytes: the pixels of its pictures (4 bytes
    // each) and the samples of its sounds (2 bytes each) together. The shipped list decodes
    // 10.5 MiB (9.8 of pictures, 0.7 of sounds); this is about nine times as much, and room
    // beside it for one picture of the largest size (64 MiB).
    static constexpr std::uint64_t kDecodeBudget = std::uint64_t(96) << 20;
    // As many sounds as the mixer can hold: OpenAL Soft makes at most 256 sources, each
    // sound takes one for good and the music stream one more.
    static constexpr std::size_t kMaxSounds = 255;
    static std::uint64_t decodedBytes;  // of the budget, held by the registered pictures and sounds
    // What a picture (4 bytes a pixel) and a sound (2 bytes a sample) hold of the budget.
    static std::uint64_t DecodedBytes(const Image& image);
    static std::uint64_t DecodedBytes(const sf::SoundBuffer& buffer);

    // Refuses instancing: always throws.
    Assets();

    // The registrations return why the registry turned the file away, before decoding it,
    // as past kDecodeBudget or kMaxSounds (nothing is registered then); empty when it is
    // registered, also empty or silent when the file cannot be used.
    static std::string AddImage(const std::string& filename, const std::string& ident);
    static std::string AddImageX(const std::string& entry, const std::string& ident);
    // Throws Exception when no image has that identifier.
    static Image* GetImage(const std::string& ident);
    // nullptr, and no report, when no image has that identifier.
    static Image* FindImage(const std::string& ident);
    // Image 0 (the default font) when the index is out of range.
    static Image* GetImageByIndex(int index);

    static void AddLevel(const std::string& name);
    // Level 0 when the index is out of range (also when negative).
    static std::string GetLevel(int index);

    static std::string AddSound(const std::string& file);
    static void PlaySound(int index);
    static void PlaySound3D(int index, const MXVector& pos);

    static void AddMusic(const std::string& file);
    // Replaces the music stream by music `index`; a negative index stops the music.
    static void PlayMusic(int index);
    static void SetMusicVolume(int volume);
    static void SetSoundVolume(int volume);

    // Reads the asset list; throws Exception when it cannot be opened, and at the first line
    // that the registry turns away, naming it.
    static void LoadList(const std::string& fname);
    static void LoadPack(const std::string& name);
    // Writes the bonus texts from the pack into "./stuff/", making the folder when missing.
    static void UnlockBonusFiles();
    // Takes ownership of a prototype object of the 2D room layer; returns its index.
    static int AddObject(GameObject* obj);
    // A new plain GameObject copied from prototype `index`, placed at (x, y), owned by the
    // caller; none (after a report) when there is no such prototype.
    static GameObject* Instantiate(int index, int x, int y);
    // Frees every image, prototype object, sound and the music stream, logging the counts.
    static void Destroy();
};
