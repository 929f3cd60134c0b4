#pragma once
// A test player at the game's keys and mouse. Before every frame it reads the game's state
// (the screen on show, the map, the player, the enemies, the doors, the pickups and the
// inventory) and sets the keys and the mouse the game will read in that frame; it changes
// nothing else. It plays the episode from the intro through every level to the credits
// and back to the title menu.
#include <SFML/Window/Keyboard.hpp>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/input.h"
#include "tests/pilot/route.h"
#include "tests/pilot/things.h"

struct ShellState;
class Enemy;

class Pilot : public InputSource {
public:
    enum class Verdict { Going, Done, Failed };

    // Screenshots go into `shots`.
    Pilot(ShellState& s, std::string shots);

    // Sets the input for the coming frame.
    void BeforeFrame();
    // Looks at the frame just presented: screenshots, progress and failure.
    Verdict AfterFrame();
    // What went wrong: the level, the position and why, with the screenshot's name.
    const std::string& Report() const { return report_; }
    // Frames played in each level so far.
    const std::vector<long>& LevelFrames() const { return levelFrames_; }

    bool KeyDown(sf::Keyboard::Key k) override { return keys_.count(k) > 0; }
    bool ButtonDown(sf::Mouse::Button b) override { return b == sf::Mouse::Left && button_; }
    sf::Vector2i MousePosition() override { return mouse_; }
    void SetMousePosition(sf::Vector2i p) override { mouse_ = p; }

private:
    struct Goal {
        int cell = -1;
        float cost = Routes::kFar;
        std::string what;
    };

    ShellState& s_;
    std::string shots_;
    std::set<sf::Keyboard::Key> keys_, lastKeys_;
    bool button_ = false;
    sf::Vector2i mouse_{320, 240};
    double yaw_ = 0;       // where the player is to look this frame
    bool turning_ = false;  // whether to look there at all
    bool strafe_ = false;   // walk with the keys that lead the way, whatever the view
    WalkKeys walk_;

    Verdict verdict_ = Verdict::Going;
    std::string report_;
    long frame_ = 0;
    int level_ = -1;
    std::vector<long> levelFrames_;
    bool levelShot_ = false;
    bool bossShot_ = false;
    bool bossInSight_ = false;  // the knight, hurt already, stands near in sight this frame
    bool rollShot_ = false;
    bool won_ = false;
    int titleFrames_ = 0;

    // Progress: frames since anything got better (an enemy hurt, a thing taken, a door
    // opened, a goal come nearer), and what the last frame looked like.
    long sinceProgress_ = 0;
    long lastState_ = 0;
    // Travel.
    Goal goal_;
    std::map<int, float> bestCost_;  // the nearest the player has come to each goal
    long sinceNearer_ = 0;           // travel frames without coming nearer
    int unstick_ = 0;
    std::set<int> givenUp_;
    // What the pilot sees this frame.
    std::vector<DoorView> doors_;
    BagView bag_;
    int claimed_ = -1;  // the item kind the selection is wanted for this frame
    // Fighting.
    const Enemy* foe_ = nullptr;  // the foe of the last frame, looked up in the enemy list
    const Enemy* swingAt_ = nullptr;
    int swingHp_ = 0;

    void Tap(sf::Keyboard::Key k);
    void Hold(sf::Keyboard::Key k) { keys_.insert(k); }
    void Fail(const std::string& why);
    bool Shot(const std::string& name);

    void TitleMenu();
    void Credits();
    void Play();
    void StartLevel();
    // A number that changes whenever the player gets on: enemies hurt, things taken, doors
    // opened, experience gained.
    long StateOfPlay() const;

    const Enemy* ChooseFoe(const WalkGrid& g, const Routes& routes);
    void Fight(const Enemy& foe, const WalkGrid& g, const Routes& routes, const BagView& bag);
    bool Cast(const Enemy& foe, int rune, const WalkGrid& g, const Routes& routes,
              const BagView& bag);
    void Travel(const WalkGrid& g, const Routes& routes);
    // The cell next to a place (an enemy's) that the player can get to most cheaply, or -1.
    static int NearestCellTo(const WalkGrid& g, const Routes& routes, Vec2 at);
    Goal ChooseGoal(const WalkGrid& g, const Routes& routes, const BagView& bag) const;
    void FollowPath(const std::vector<int>& path, const WalkGrid& g);
    void OpenDoor(const DoorView& door);
    bool Wanted(int type, const BagView& bag) const;
    // Drinks a potion when health runs low, a magic potion when magic does.
    void UseItems(const BagView& bag);
    // Brings an entry of the kind under the selection, one press of E at a time; true once
    // it is. The first use of the selection in a frame has it: the others wait.
    bool Choose(int kind, const BagView& bag);
    // The rune whose bolt the pilot casts at a foe now, or -1 for the sword.
    int SpellFor(const Enemy& foe, const BagView& bag) const;
    // Whether a bolt cast from a place (the player's centre) flies to the enemy without
    // meeting a wall.
    static bool LineOfFire(const WalkGrid& g, Vec2 from, const Enemy& foe);
    // Whether a place suits casting at the foe: in the clear, out of the strikers' reach
    // and near enough.
    bool FiringPlace(const WalkGrid& g, Vec2 from, const Enemy& foe) const;
    void Wield(int weapon);

    void Face(Vec2 dir);
    void WalkTo(Vec2 point);
    void StepAway(const WalkGrid& g, const Enemy* also, float enough);
    void Dodge(const WalkGrid& g);
    // Walkers and chasers strike within reach; casters and the knight shoot.
    enum class FoeKind { Walker, Chaser, Caster, Knight };
    static FoeKind KindOf(const Enemy& e);
    // How far the nearest enemy that strikes is from a point.
    float NearestStriker(Vec2 from) const;
};
