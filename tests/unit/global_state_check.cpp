// Every test must leave the process as it found it, so that the tests pass one by one and
// all in one process in any order. This listener takes a picture of the game's global
// state before each test and fails the test that changed it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "game/input.h"
#include "game/projectiles.h"
#include "game/render.h"
#include "shell/config.h"
#include "shell/shell.h"
#include "talmoor/Exception.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/Engine.h"

namespace {

template <typename T>
std::string Join(const std::vector<T>& items) {
    std::ostringstream out;
    out << items.size() << " [";
    for (size_t i = 0; i < items.size(); ++i) out << (i ? ", " : "") << items[i];
    out << "]";
    return out.str();
}

std::vector<std::string> PackNames() {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < Assets::packfile.Count(); ++i)
        names.emplace_back(Assets::packfile.At(i).name);
    return names;
}

std::string Pointer(const void* p) { return p ? "set" : "null"; }

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string("'") + v + "'" : "unset";
}

// Whether play reads the engine window or a source a test installed.
std::string InputSourceState() {
    InputSource* installed = SetInputSource(nullptr);
    InputSource* window = SetInputSource(installed);
    return installed == window ? "window" : "a test's source";
}

// The global state, one line per item, so a difference names what was left behind.
std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> s;
    s["Assets images"] = Join(Assets::nt_images);
    s["Assets levels"] = Join(Assets::nt_levels);
    s["Assets music"] = Join(Assets::nt_music);
    s["Assets sounds"] = std::to_string(Assets::ls_sounds.size());
    s["Assets decoded bytes"] = std::to_string(Assets::decodedBytes);
    s["Assets objects"] = std::to_string(Assets::ls_objects.size());
    s["Assets music stream"] = Pointer(Assets::myEmuStream);
    s["Assets pack"] = Join(PackNames());
    s["Assets switches and volumes"] =
        std::to_string(Assets::music) + " " + std::to_string(Assets::sound) + " " +
        std::to_string(Assets::mvolume) + " " + std::to_string(Assets::svolume) + " " +
        std::to_string(Assets::TileWidth) + " " + std::to_string(Assets::TileHeight);
    s["Engine"] = Pointer(Engine::g_engine);
    s["Engine text queue"] = std::to_string(Engine::message_queue.size());
    s["input source"] = InputSourceState();
    const t_Config& c = global_config;
    s["settings"] = std::to_string(c.fullscreen) + " " + std::to_string(c.music) + " " +
                    std::to_string(c.sound) + " " + std::to_string(c.music_volume) + " " +
                    std::to_string(c.sound_volume) + " " + std::to_string(c.gamma) + " '" +
                    c.list_assets + "' '" + c.pack_assets + "'";
    s["shell state"] = std::to_string(current_map_index) + " " + std::to_string(stateMainMenu) +
                       " " + std::to_string(stateGameMenu);
    s["g_tset"] = Pointer(g_tset);
    s["g_tprojectiles"] = Pointer(g_tprojectiles);
    s["enemy list"] = Pointer(g_elist) + " " + std::to_string(g_ecount);
    s["portal sprites"] = Pointer(spr_portal_world) + " " + Pointer(spr_portal_warp);
    // A log failure left told would keep the next test's failure unsaid.
    s["log failures told"] = std::to_string(Exception::LogFailureTold()) + " " +
                             std::to_string(GameLog::FailureTold());
    s["working directory"] = std::filesystem::current_path().string();
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    s["files in the working directory"] = Join(files);
    for (const char* name : {"DISPLAY", "ALSOFT_DRIVERS", "ALSOFT_CONF"}) s[name] = Env(name);
    return s;
}

class GlobalStateCheck : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { before_ = Snapshot(); }
    // Runs while the test is still the current one, so a failure is the test's own.
    void OnTestEnd(const testing::TestInfo&) override {
        const std::map<std::string, std::string> after = Snapshot();
        for (const auto& [item, was] : before_) {
            const std::string& now = after.at(item);
            if (now != was) ADD_FAILURE() << "left behind: " << item << " was " << was << ", is " << now;
        }
    }
    std::map<std::string, std::string> before_;
};

const bool kInstalled = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new GlobalStateCheck);
    return true;
}();

}  // namespace
