/*
 * Keeps the engine's static registry of pictures, sounds, music, level names and prototype
 * objects, filled mostly from an asset list by LoadList. Before a picture or sound is decoded, a
 * callback handed to the decoder compares its size with what decodedBytes leaves of kDecodeBudget
 * and keeps the reason for any refusal. The Add methods return that reason, and LoadList turns it
 * into an exception naming the line. Names and pointers sit in parallel vectors, and a position in
 * them is the index the get and play methods take. Destroy frees everything the vectors own and
 * gives the whole budget back.
 */
#include "talmoor/engine/Assets.h"

#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "engine_ext/AudioDevice.h"
#include "engine_ext/EmuStream.h"
#include "talmoor/Exception.h"
#include "talmoor/FilePtr.h"
#include "talmoor/Object.h"
#include "talmoor/engine/GameObject.h"
#include "talmoor/engine/Image.h"
#include "talmoor/engine/SoundFile.h"
#include "textutil/Brin.h"

int Assets::TileWidth = 16;
int Assets::TileHeight = 16;
int Assets::svolume = 200;
int Assets::mvolume = 200;
bool Assets::music = false;
bool Assets::sound = false;
std::vector<Image*> Assets::ls_images;
std::vector<GameObject*> Assets::ls_objects;
std::vector<sf::SoundBuffer*> Assets::ls_sbuffers;
std::vector<sf::Sound*> Assets::ls_sounds;
std::vector<std::string> Assets::nt_images;
std::vector<std::string> Assets::nt_levels;
std::vector<std::string> Assets::nt_music;
emuStream* Assets::myEmuStream = nullptr;
MPK2 Assets::packfile;
std::uint64_t Assets::decodedBytes = 0;

namespace {

// Pack entry names that UnlockBonusFiles writes out, in this order.
const char* const kBonusFiles[] = {"Developers Notes.txt", "Design.txt",
                                   "Level Editing Readme.txt"};

// Volumes go to the library unchanged (100 is full; OpenAL caps louder gains at full),
// only a negative one, which OpenAL refuses with an error, is taken as silence.
float libraryVolume(int volume) { return static_cast<float>(std::max(volume, 0)); }

// Why `what`, of `bytes` decoded, cannot be held within the budget; empty when it can.
std::string pastBudget(const std::string& what, std::uint64_t bytes) {
    // What the registered pictures and sounds leave of the 100663296 bytes (96 MiB).
    const std::uint64_t left = Assets::kDecodeBudget - Assets::decodedBytes;
    // Example: with 90 MiB held, 6291456 bytes are left, so a 2048 x 2048 picture needing 16777216
    // bytes is refused with the message below; a request exactly equal to what is left is
    // accepted.
    if (bytes <= left) return "";
    return what + " take " + std::to_string(bytes) + " bytes decoded, and " +
           std::to_string(left) + " of the " + std::to_string(Assets::kDecodeBudget) +
           " bytes for pictures and sounds are left";
}

// Takes a picture when its pixels fit the budget, else keeps why not in `refused`.
Image::Admit admitPicture(std::string& refused) {
    // The lambda holds the caller's string by reference, so that string must outlive the load
    // call, as the locals in AddImage and AddImageX do; a false answer turns the picture away.
    return [&refused](unsigned width, unsigned height) {
        refused = pastBudget(std::to_string(width) + " x " + std::to_string(height) + " pixels",
                             std::uint64_t(4) * width * height);
        return refused.empty();
    };
}

void registerImage(std::unique_ptr<Image> image, const std::string& source,
                   const std::string& ident) {
    // The image's decoded size is added here, so the next request sees less of the budget.
    Assets::decodedBytes += Assets::DecodedBytes(*image);
    // The registry owns the image from here. The identifier is pushed at the same position, so an
    // index found in nt_images addresses this image in ls_images.
    Assets::ls_images.push_back(image.release());
    Assets::nt_images.push_back(ident);
    GameLog::Write("ASSETS",
                   "Added image '" + source + "' identified by '" + ident + "' to assets...");
}

void checkNewIdent(const std::string& ident) {
    // A repeated identifier throws before any file is read, so the first registration stays the
    // one FindImage returns.
    if (Assets::FindImage(ident))
        Exception::ThrowFresh("AssetManager: ident '" + ident + "' already defined!");
}

// Decodes a sound file into the buffer when its samples fit the budget, else says why not
// before decoding them. A file that cannot be used leaves the buffer silent.
std::string LoadSoundFile(sf::SoundBuffer& buffer, const std::string& file) {
    std::string refused;
    DecodedSound sound;
    // The callback gets the sample count before decoding, at 2 bytes a sample: 10 s of two
    // channels at 44100 a second is 882000 samples, or 1764000 bytes.
    const std::string problem = DecodeSoundFile(file, sound, [&refused](std::uint64_t samples) {
        refused = pastBudget(std::to_string(samples) + " samples", 2 * samples);
        return refused.empty();
    });
    // A budget refusal is returned first, whatever problem the decoder reported.
    if (!refused.empty()) return refused;
    // Other failures are only printed and return empty, so AddSound still registers the unloaded
    // buffer as a silent sound.
    if (!problem.empty()) {
        std::cerr << "Failed to load sound file \"" << file << "\". Reason: " << problem
                  << std::endl;
        return "";
    }
    buffer.loadFromSamples(sound.samples.data(), sound.samples.size(), sound.channels,
                           sound.rate);
    // The size is counted from the loaded buffer, after a successful load.
    Assets::decodedBytes += Assets::DecodedBytes(buffer);
    return "";
}

void stopMusic() {
    if (!Assets::myEmuStream) return;
    Assets::myEmuStream->stop();  // waits for the streaming thread
    delete Assets::myEmuStream;
    // Cleared so that later calls, including Destroy's, find no stream and return.
    Assets::myEmuStream = nullptr;
}

}  // namespace

Assets::Assets() { Exception::ThrowFresh("Class 'Assets' is not supposed to be instanced!"); }

std::string Assets::AddImage(const std::string& filename, const std::string& ident) {
    checkNewIdent(ident);
    auto image = std::make_unique<Image>();
    std::string refused;
    // An unreadable file stays registered as an empty image.
    image->LoadFromFile(filename, admitPicture(refused));
    if (refused.empty()) registerImage(std::move(image), filename, ident);
    return refused;
}

std::string Assets::AddImageX(const std::string& entry, const std::string& ident) {
    checkNewIdent(ident);
    auto image = std::make_unique<Image>();
    std::string refused;
    // The bytes come from the archive opened by LoadPack. The entry name also serves as the source
    // name in the load and the log.
    const uint32_t length = packfile.GetLength(entry);
    image->LoadFromMemory(packfile.GetDataPtr(entry), length, entry, admitPicture(refused));
    if (refused.empty()) registerImage(std::move(image), entry, ident);
    return refused;
}

std::uint64_t Assets::DecodedBytes(const Image& image) {
    // The same 4-bytes-a-pixel count that admitPicture checked, so the amount added matches the
    // amount admitted.
    return std::uint64_t(4) * image.GetWidth() * image.GetHeight();
}

std::uint64_t Assets::DecodedBytes(const sf::SoundBuffer& buffer) {
    return 2 * buffer.getSampleCount();
}

Image* Assets::GetImage(const std::string& ident) {
    Image* image = FindImage(ident);
    if (!image) Exception::ThrowFresh("No Image with name '" + ident + "' found!");
    return image;
}

Image* Assets::FindImage(const std::string& ident) {
    auto it = std::find(nt_images.begin(), nt_images.end(), ident);
    // The first match wins. The position in nt_images is valid in ls_images because registerImage
    // pushes to both together.
    return it == nt_images.end() ? nullptr : ls_images[it - nt_images.begin()];
}

Image* Assets::GetImageByIndex(int index) {
    // Example: with three images, index 3 or -1 gives image 0; with no images it gives nullptr.
    if (index >= 0 && static_cast<size_t>(index) < ls_images.size()) return ls_images[index];
    return ls_images.empty() ? nullptr : ls_images[0];
}

void Assets::AddLevel(const std::string& name) { nt_levels.push_back(name); }

std::string Assets::GetLevel(int index) {
    if (static_cast<unsigned>(index) < nt_levels.size()) return nt_levels[index];
    // With no levels at all, an out-of-range index gives an empty name.
    return nt_levels.empty() ? std::string() : nt_levels[0];
}

std::string Assets::AddSound(const std::string& file) {
    // A sound past the mixer's sources would fail every call made on it, each with its own
    // error message from the multimedia library; the same list counts without a device too.
    if (ls_sounds.size() >= kMaxSounds)
        return "it would be sound " + std::to_string(kMaxSounds + 1) +
               ", and the mixer holds at most " + std::to_string(kMaxSounds);
    // Without an audio device the index is kept but nothing is made to play.
    if (!AudioDeviceAvailable()) {
        // Both lists keep a null entry so later sounds keep the indices the list gave them;
        // PlaySound and PlaySound3D skip nulls.
        ls_sbuffers.push_back(nullptr);
        ls_sounds.push_back(nullptr);
        return "";
    }
    auto buffer = std::make_unique<sf::SoundBuffer>();
    const std::string refused = LoadSoundFile(*buffer, file);
    // On a refusal nothing is pushed, and the unique_ptr frees the buffer.
    if (!refused.empty()) return refused;
    // The sound plays from this buffer, so the buffer is kept in ls_sbuffers for as long as the
    // sound lives.
    auto* effect = new sf::Sound(*buffer);
    effect->setLoop(false);
    effect->setPitch(1.f);
    effect->setVolume(100.f);
    effect->setPosition(0.f, 0.f, 0.f);
    // Pushed together, so ls_sbuffers[i] belongs to ls_sounds[i].
    ls_sbuffers.push_back(buffer.release());
    ls_sounds.push_back(effect);
    return "";
}

void Assets::PlaySound(int index) {
    if (!sound || static_cast<unsigned>(index) >= ls_sounds.size()) return;
    sf::Sound* effect = ls_sounds[index];
    if (!effect) return;
    // Relative to the listener at the origin, the effect plays at the listener, clearing any
    // position left by an earlier PlaySound3D.
    effect->setRelativeToListener(true);
    effect->setPosition(0.f, 0.f, 0.f);
    // svolume is applied on each play, so SetSoundVolume takes effect at the next play.
    effect->setVolume(libraryVolume(svolume));
    effect->play();  // a playing sound starts again from the beginning
}

void Assets::PlaySound3D(int index, const MXVector& pos) {
    if (!sound || static_cast<unsigned>(index) >= ls_sounds.size()) return;
    sf::Sound* effect = ls_sounds[index];
    if (!effect) return;
    // Position and attenuation are updated even while the effect is playing. Only a stopped effect
    // is restarted, so repeated calls move it without cutting it off.
    effect->setPosition(pos.x, pos.y, pos.z);
    effect->setAttenuation(50.f);
    effect->setMinDistance(0.5f);
    if (effect->getStatus() == sf::SoundSource::Stopped) {
        effect->setVolume(libraryVolume(svolume));
        effect->play();
    }
}

void Assets::AddMusic(const std::string& file) { nt_music.push_back(file); }

void Assets::PlayMusic(int index) {
    if (index < 0) {
        if (myEmuStream) myEmuStream->setVolume(0.f);
        stopMusic();
        return;
    }
    // With music off or an unknown index, the current stream keeps playing.
    if (static_cast<unsigned>(index) >= nt_music.size() || !music) return;
    // The old stream stops before the device check, so without a device this call only silences
    // the music.
    stopMusic();
    if (!AudioDeviceAvailable()) return;
    myEmuStream = new emuStream(nt_music[index], 44100);
    // mvolume is read only here, so SetMusicVolume changes the next stream, not the one playing.
    myEmuStream->setVolume(libraryVolume(mvolume));
    myEmuStream->play();
}

void Assets::SetMusicVolume(int volume) { mvolume = volume; }

void Assets::SetSoundVolume(int volume) { svolume = volume; }

void Assets::LoadList(const std::string& fname) {
    const std::string failureLine = fname.empty() ? fname : fname.substr(0, fname.size() - 1);
    // Only the level list is reset. Images, sounds and music from earlier lists stay, and their
    // identifiers still count as taken.
    nt_levels.clear();
    std::vector<std::string> lines;
    const std::string why = ReadTextLines(fname, kMaxTextFileBytes, lines);
    if (!why.empty()) {
        std::printf("%s\n", failureLine.c_str());
        Exception::ThrowFresh("[FATAL]Couldn't open asset-file '" + fname + "' (" + why + ")!");
    }

    // Counting from 1 lets the error message name the line as an editor numbers it.
    for (std::size_t number = 1; number <= lines.size(); ++number) {
        const std::string& line = lines[number - 1];
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> tokens = Brin::split(line, ' ');
        // A line holding only a keyword has nothing to register and is skipped.
        if (tokens.size() < 2) continue;
        const std::string keyword = Brin::lower(tokens[0]);
        for (size_t i = 1; i < tokens.size(); ++i) tokens[i] = Brin::strip(tokens[i], '\t');

        std::string refused;  // by the registry, before the file is decoded
        if (Brin::same(keyword, "tilewidth")) {
            // atoi gives 0 for text that is not a number.
            TileWidth = std::atoi(tokens[1].c_str());
        } else if (Brin::same(keyword, "tileheight")) {
            TileHeight = std::atoi(tokens[1].c_str());
        } else if (Brin::same(keyword, "texture")) {
            // Example: "texture hero ./res/hero.png" registers ./res/hero.png under "hero"; the
            // identifier comes before the file.
            if (tokens.size() >= 3) refused = AddImage(tokens[2], tokens[1]);
        } else if (Brin::same(keyword, "paktexture")) {
            if (tokens.size() >= 3) refused = AddImageX(tokens[2], tokens[1]);
        } else if (Brin::same(keyword, "map")) {
            std::printf("Loaded map %s\n", tokens[1].c_str());
            AddLevel(tokens[1]);
        } else if (Brin::same(keyword, "sound")) {
            // The sound's index is its position among all sound lines registered so far, counting
            // those from earlier lists.
            refused = AddSound(tokens[1]);
            if (refused.empty()) std::printf("Loaded sound effect %s\n", tokens[1].c_str());
        } else if (Brin::same(keyword, "music")) {
            std::printf("Loaded music effect %s\n", tokens[1].c_str());
            AddMusic(tokens[1]);
        }
        // A refusal stops the list at this line; the entries above it stay registered.
        if (!refused.empty())
            Exception::ThrowFresh("[FATAL] The asset list '" + fname + "', line " +
                                  std::to_string(number) + " (" + line + "): " + refused);
    }
}

int Assets::AddObject(GameObject* obj) {
    ls_objects.push_back(obj);
    GameLog::Write("ASSETS", "Added Object '" + obj->GetName() + "' to Assets");
    // The first object gets index 0, the index Instantiate takes.
    return static_cast<int>(ls_objects.size()) - 1;
}

GameObject* Assets::Instantiate(int index, int x, int y) {
    try {
        // The range error is thrown and caught right here, so the caller sees only a log line and
        // nullptr.
        if (index < 0 || static_cast<size_t>(index) >= ls_objects.size())
            Exception::ThrowFresh("Instance ID out of range (Assets::Instantiate)");
    } catch (const Exception&) {
        GameLog::Write("ASSETS - NON CRITICAL ERROR",
                       "Instance ID out of range in Assets::Instantiate");
        return nullptr;
    }
    // Copies the prototype; the prototype itself stays in the registry.
    auto* copy = new GameObject(*ls_objects[index]);
    copy->x = x;
    copy->y = y;
    return copy;
}

void Assets::LoadPack(const std::string& name) { packfile.LoadMPK(name); }

void Assets::UnlockBonusFiles() {
    // Written straight into "./stuff/", made when missing, so that nothing outside it is
    // written or replaced. When it cannot be made, or is a link, the pack reports each
    // refused write.
    MakeFolder("stuff");
    for (const char* name : kBonusFiles) packfile.Write(name, "stuff");
}

void Assets::Destroy() {
    int count = 0;
    for (Image*& image : ls_images) {
        delete image;
        image = nullptr;
        ++count;
    }
    GameLog::Write("ASSETS", "Removed " + std::to_string(count) + " images from memory...");

    count = 0;
    for (GameObject*& object : ls_objects) {
        delete object;
        object = nullptr;
        ++count;
    }
    GameLog::Write("ASSETS", "Removed " + std::to_string(count) + " objects from memory...");

    count = 0;
    for (sf::Sound*& effect : ls_sounds) {
        delete effect;
        effect = nullptr;
        ++count;
    }
    GameLog::Write("ASSETS", "Removed " + std::to_string(count) + " sounds from memory...");
    // Buffers are freed after the sounds that play from them.
    for (sf::SoundBuffer*& buffer : ls_sbuffers) {
        delete buffer;
        buffer = nullptr;
    }

    ls_images.clear();
    ls_objects.clear();
    ls_sounds.clear();
    ls_sbuffers.clear();
    // Resetting the count gives the next list the whole budget again.
    decodedBytes = 0;
    nt_music.clear();
    nt_images.clear();
    nt_levels.clear();
    stopMusic();
}
