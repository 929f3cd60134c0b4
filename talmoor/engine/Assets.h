#pragma once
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

    // Refuses instancing: always throws.
    Assets();

    static void AddImage(const std::string& filename, const std::string& ident);
    static void AddImageX(const std::string& entry, const std::string& ident);
    // Throws Exception when no image has that identifier.
    static Image* GetImage(const std::string& ident);
    // nullptr, and no report, when no image has that identifier.
    static Image* FindImage(const std::string& ident);
    // Image 0 (the default font) when the index is out of range.
    static Image* GetImageByIndex(int index);

    static void AddLevel(const std::string& name);
    // Level 0 when the index is out of range (also when negative).
    static std::string GetLevel(int index);

    static void AddSound(const std::string& file);
    static void PlaySound(int index);
    static void PlaySound3D(int index, const MXVector& pos);

    static void AddMusic(const std::string& file);
    // Replaces the music stream by music `index`; a negative index stops the music.
    static void PlayMusic(int index);
    static void SetMusicVolume(int volume);
    static void SetSoundVolume(int volume);

    // Reads the asset list; throws Exception when it cannot be opened.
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
