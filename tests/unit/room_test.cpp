// The engine's 2D room layer: depth order, the room's update with removals and collisions,
// clicks, the engine's room hooks and movement operations.
#include "talmoor/engine/Room.h"

#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <SFML/OpenGL.hpp>
#include <algorithm>
#include <string>
#include <vector>

#include "play_fixture.h"
#include "talmoor/engine/Engine.h"
#include "talmoor/engine/GameObject.h"
#include "talmoor/engine/Image.h"
#include "talmoor/engine/MXLMap.h"
#include "talmoor/engine/Sprite.h"
#include "test_util.h"

namespace {

// An object that writes what the room does to it into a log shared by a test's objects.
class Recorder : public GameObject {
public:
    Recorder(std::vector<std::string>& log, const std::string& tag, int depth_ = 0)
        : log_(log), tag_(tag) {
        depth = depth_;
    }
    ~Recorder() override { log_.push_back(tag_ + " deleted"); }
    void OnAdd() override { log_.push_back(tag_ + " add"); }
    void OnRemove() override { log_.push_back(tag_ + " remove"); }
    void OnUpdate() override {
        GameObject::OnUpdate();
        log_.push_back(tag_ + " update");
    }
    void OnDraw() override {
        GameObject::OnDraw();
        log_.push_back(tag_ + " draw");
    }
    void OnHit(GameObject& other) override {
        GameObject::OnHit(other);
        log_.push_back(tag_ + " hit " + static_cast<Recorder&>(other).tag_);
    }
    const std::string& tag() const { return tag_; }

private:
    std::vector<std::string>& log_;
    std::string tag_;
};

// A sprite without an image: w pixels wide and high, with the given bounding box.
Sprite BoxSprite(int w, Rect box) {
    Sprite s;
    s.w = s.h = w;
    s.BBox = box;
    return s;
}

std::vector<std::string> Tags(const Room& room) {
    std::vector<std::string> tags;
    for (const GameObject* obj : room.obj_list) tags.push_back(static_cast<const Recorder*>(obj)->tag());
    return tags;
}

class RoomTest : public testing::Test {
protected:
    // The window of this test, which the room reads its input from.
    Engine& TestEngine() { return *engine_; }

    void SetUp() override {
        previousInput_ = Room::room_input;
        Room::room_input = TestEngine().window;
    }
    void TearDown() override {
        TestEngine().SetRoom(nullptr);
        Room::room_input = previousInput_;
    }

    Recorder* Make(const std::string& tag, int depth = 0) {
        auto* obj = new Recorder(log, tag, depth);
        room.Add(obj);
        return obj;
    }
    // An object that takes part in collisions, 16 wide with a 16 by 16 box.
    Recorder* Solid(const std::string& tag, int x, int y, int depth = 0) {
        Recorder* obj = Make(tag, depth);
        obj->x = x;
        obj->y = y;
        obj->can_collide = true;
        obj->current_sprite = &square;
        return obj;
    }
    static std::string Printed() { return testing::internal::GetCapturedStdout(); }

    std::vector<std::string> log;
    Sprite square = BoxSprite(16, Rect(0, 0, 16, 16));
    Room room;  // after the log and the sprites: its objects use them when deleted

private:
    ScopedEngine engine_;
    sf::Window* previousInput_ = nullptr;
};

}  // namespace

TEST_F(RoomTest, AddKeepsAscendingDepthWithNewcomersAheadOfEqualOnes) {
    testing::internal::CaptureStdout();
    Make("a", 5);
    Make("b", 1);
    Make("c", 5);
    room.Add(nullptr);
    EXPECT_EQ(Tags(room), (std::vector<std::string>{"b", "c", "a"}));
    const std::string line = "Added instance of 'GameObject' to Room.\n";
    EXPECT_EQ(Printed(), line + line + line);
}

TEST_F(RoomTest, RemovalsDeleteTheirObjectsAndKeepTheRest) {
    Make("a");
    Recorder* b = Make("b");
    Make("c");
    Make("d");
    Recorder* e = Make("e");
    e->SetName("Other");
    room.RemoveID(b->GetID());
    room.RemoveID(-7);
    EXPECT_EQ(Tags(room), (std::vector<std::string>{"e", "d", "c", "a"}));
    // d, c and a lie next to each other in the list.
    room.RemoveType("GameObject");
    EXPECT_EQ(Tags(room), (std::vector<std::string>{"e"}));
    EXPECT_EQ(log, (std::vector<std::string>{"b deleted", "d deleted", "c deleted", "a deleted"}));
}

TEST_F(RoomTest, DeadObjectsLeaveOnTheUpdateThatReachesThem) {
    // In list order: a (dead), b (dead), c, d (dead, last).
    Make("d")->dead = true;
    Make("c");
    Make("b")->dead = true;
    Make("a")->dead = true;
    room.OnUpdate();
    // a goes; b follows it without its own dead test and is updated once more; d, last, ends
    // the update.
    EXPECT_EQ(log, (std::vector<std::string>{"a deleted", "b update", "c update", "d deleted"}));
    EXPECT_EQ(Tags(room), (std::vector<std::string>{"b", "c"}));
    log.clear();
    room.OnUpdate();
    EXPECT_EQ(log, (std::vector<std::string>{"b deleted", "c update"}));
}

TEST_F(RoomTest, UpdateNeedsTheWindowInput) {
    Make("a")->dead = true;
    Room::room_input = nullptr;
    room.OnUpdate();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(room.obj_list.size(), 1u);
}

TEST_F(RoomTest, CollidingPairIsHitFromBothSidesAndRemovedOverTwoUpdates) {
    Recorder* a = Solid("a", 100, 100, 1);
    Recorder* b = Solid("b", 110, 100, 2);
    const std::string ida = std::to_string(a->GetID()), idb = std::to_string(b->GetID());
    testing::internal::CaptureStdout();
    room.OnUpdate();
    EXPECT_EQ(Printed(), "Collision between (" + ida + ") and (" + idb + ")\n" +
                             "Collision between (" + idb + ") and (" + ida + ")\n");
    EXPECT_TRUE(a->dead && a->coll);
    // b was hit before its turn, so its turn removes it.
    EXPECT_EQ(log, (std::vector<std::string>{"a update", "a hit b", "b hit a", "b deleted"}));
    EXPECT_EQ(Tags(room), (std::vector<std::string>{"a"}));
    log.clear();
    room.OnUpdate();
    EXPECT_EQ(log, (std::vector<std::string>{"a deleted"}));
}

TEST_F(RoomTest, PairsNeedBothCollidingWithinTheWiderSpriteAndTouchingBoxes) {
    Sprite smallBox = BoxSprite(16, Rect(0, 0, 4, 4));
    Sprite wide = BoxSprite(24, Rect(-8, 0, 24, 24));
    struct Case {
        const char* what;
        int dx, dy;
        Sprite* other;
        bool collides;
        bool hit;
    } cases[] = {
        {"10 apart", 10, 0, &square, true, true},
        {"edges touch 16 apart", 16, 0, &square, true, true},
        {"20 apart: 400 > 256", 20, 0, &square, true, false},
        {"12 and 13 apart diagonally: 313 > 256", 12, 13, &square, true, false},
        {"the other does not collide", 10, 0, &square, false, false},
        {"the wider sprite sets the reach", 20, 0, &wide, true, true},
        {"close, but the boxes do not touch", 10, 0, &smallBox, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder* a = Solid("a", 100, 100);
        Recorder* b = Solid("b", 100 + c.dx, 100 + c.dy);
        b->current_sprite = c.other;
        b->can_collide = c.collides;
        if (c.other == &smallBox) a->current_sprite = &smallBox;
        room.OnUpdate();
        const bool hitA = std::count(log.begin(), log.end(), "a hit b") == 1;
        const bool hitB = std::count(log.begin(), log.end(), "b hit a") == 1;
        EXPECT_EQ(hitA, c.hit);
        EXPECT_EQ(hitB, c.hit);
        room.RemoveType("GameObject");
        log.clear();
    }
}

TEST_F(RoomTest, ClickSquareCountsItsEdges) {
    struct Case {
        int mx, my;
        bool inside;
    } cases[] = {{40, 60, true},  {56, 76, true},  {48, 68, true},
                 {57, 60, false}, {40, 77, false}, {39, 60, false}};
    for (const Case& c : cases) {
        GameObject obj;
        obj.x = 40;
        obj.y = 60;
        obj.OnClick(c.mx, c.my);
        EXPECT_EQ(obj.dead, c.inside) << c.mx << "," << c.my;
    }
}

TEST_F(RoomTest, SetRoomRunsTheHooksAndTheEngineFrameDrivesTheRoom) {
    Engine& engine = TestEngine();
    Make("a");
    engine.SetRoom(&room);
    Make("late", 1);  // already current: no OnAdd
    EXPECT_EQ(log, (std::vector<std::string>{"a add"}));
    log.clear();

    engine.Update();
    engine.go2D();
    engine.Render();
    EXPECT_EQ(log, (std::vector<std::string>{"a update", "late update", "a draw", "late draw"}));
    log.clear();

    // Setting the same room again empties it first.
    engine.SetRoom(&room);
    EXPECT_EQ(log, (std::vector<std::string>{"a remove", "late remove", "a deleted", "late deleted"}));
    EXPECT_TRUE(room.obj_list.empty());
    log.clear();

    Make("b");
    engine.SetRoom(nullptr);
    EXPECT_EQ(Engine::g_room, nullptr);
    engine.Update();
    engine.Render();
    EXPECT_EQ(log, (std::vector<std::string>{"b remove", "b deleted"}));
}

TEST_F(RoomTest, GreaterDepthIsDrawnOver) {
    TempDir dir;
    auto picture = [&dir](const std::string& name, sf::Color colour) {
        sf::Image pixels;
        pixels.create(16, 16, colour);
        EXPECT_TRUE(pixels.saveToFile(dir.file(name)));
        Image image;
        image.LoadFromFile(dir.file(name));
        return image;
    };
    Image red = picture("red.png", sf::Color::Red), green = picture("green.png", sf::Color::Green);
    auto sprite = [](Image& image) {
        Sprite s = BoxSprite(16, Rect(0, 0, 16, 16));
        s.image = &image;
        s.number_images = 1;
        s.alpha = 1;
        return s;
    };
    Sprite redSprite = sprite(red), greenSprite = sprite(green);
    Engine& engine = TestEngine();
    engine.SetRoom(&room);
    const float fade = engine.ff_alpha;
    engine.ff_alpha = 0;
    // What the 3D tests may have left on in this window.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);

    // Red at depth 5 over green at depth 1, then the depths swapped; they overlap at (110, 110).
    for (bool redOnTop : {true, false}) {
        room.OnUnset();
        Recorder* r = Make("red", redOnTop ? 5 : 1);
        Recorder* g = Make("green", redOnTop ? 1 : 5);
        r->current_sprite = &redSprite;
        g->current_sprite = &greenSprite;
        r->x = r->y = 100;
        g->x = g->y = 104;
        engine.Update();
        engine.go2D();
        engine.Render();
        glFinish();
        unsigned char rgba[4] = {0, 0, 0, 0};
        glReadBuffer(GL_BACK);
        glReadPixels(110, 479 - 110, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        EXPECT_EQ(rgba[0] > 128, redOnTop);
        EXPECT_EQ(rgba[1] > 128, !redOnTop);
    }
    engine.ff_alpha = fade;
}

TEST_F(RoomTest, OnSetScansTheMapCodesAndTheSizeFollowsTheMap) {
    TempDir dir;
    GridMap grid({"...", "..."});
    grid.at(2, 0).lo = 7;
    grid.at(0, 1).lo = 3;
    grid.at(1, 1).lo = -4;
    ScopedImages terrain{{"terrain"}};
    MXLMap map;
    grid.LoadInto(map, dir, "scan.grv");
    room.SetMap(&map);
    EXPECT_EQ(Room::f_width, 48);
    EXPECT_EQ(Room::f_height, 32);
    testing::internal::CaptureStdout();
    room.OnSet();
    EXPECT_EQ(Printed(), "Setting room...\nScanning map\nInstance ID: 7\nInstance ID: 3\n");
    Room other;
    EXPECT_EQ(Room::f_width, 0);
}

TEST_F(RoomTest, HooksWithoutARoomDoNothing) {
    Recorder* obj = Make("a");
    obj->current_sprite = &square;
    obj->x = obj->y = 0;
    EXPECT_FALSE(Engine::PlaceFree(0, 0));
    EXPECT_FALSE(Engine::PlaceFree(500, 500));
    EXPECT_FALSE(Engine::LineCheck(-10, 8, 30, 8));
    Engine::MoveDown(*obj, 4);
    Engine::MoveRight(*obj, 4);
    EXPECT_EQ(obj->x, 0);
    EXPECT_EQ(obj->y, 0);
}

TEST_F(RoomTest, PointAndLineTestsMeetBoxesWhereTheObjectsStand) {
    Sprite offset = BoxSprite(16, Rect(2, 2, 8, 8));
    offset.SetOrigin(4, 4);
    Recorder* obj = Make("a");
    obj->current_sprite = &offset;
    obj->x = obj->y = 100;  // the box covers 98..106 both ways
    Make("no sprite")->x = 300;
    TestEngine().SetRoom(&room);
    EXPECT_FALSE(Engine::PlaceFree(98, 106));
    EXPECT_FALSE(Engine::PlaceFree(102, 102));
    EXPECT_TRUE(Engine::PlaceFree(107, 100));
    EXPECT_TRUE(Engine::PlaceFree(97, 100));
    EXPECT_TRUE(Engine::PlaceFree(300, 0));
    EXPECT_TRUE(Engine::LineCheck(80, 100, 120, 100));
    EXPECT_FALSE(Engine::LineCheck(80, 90, 120, 90));
}

TEST_F(RoomTest, AMapThatIsSetButNotLoadedBlocksNothing) {
    MXLMap unloaded;
    room.SetMap(&unloaded);
    EXPECT_TRUE(room.check_place_free(0, 0));
    EXPECT_TRUE(room.check_place_free(-20, 35));
}

// The walls stand in column 1 and row 1 of a map (cells 16 pixels wide): a probe there is
// blocked, one a pixel outside is free.
TEST_F(RoomTest, MovesStopAtTheFirstFreeProbe) {
    TempDir dir;
    ScopedImages terrain{{"terrain"}};
    MXLMap map;
    GridMap({"...", ".#.", "..."}).LoadInto(map, dir, "walls.grv");
    room.SetMap(&map);
    TestEngine().SetRoom(&room);
    using Move = void (*)(GameObject&, int32_t);
    struct Case {
        const char* what;
        Move move;
        int x, y, max;
        int toX, toY;
    } cases[] = {
        // Probe i of MoveUp lies at (x, y - i): 17 and 16 are in the wall, 15 is free.
        {"up past two blocked probes", &Engine::MoveUp, 20, 17, 4, 20, 15},
        {"up with a free first probe", &Engine::MoveUp, 20, 40, 4, 20, 40},
        {"up with too few probes", &Engine::MoveUp, 20, 17, 2, 20, 17},
        // MoveDown probes (x, y + i) and lands one further: 30 and 31 blocked, 32 free.
        {"down past two blocked probes", &Engine::MoveDown, 20, 30, 4, 20, 33},
        {"down with a free first probe", &Engine::MoveDown, 20, 40, 4, 20, 41},
        // MoveLeft probes (x - i, y): 17 and 16 blocked, 15 free.
        {"left past two blocked probes", &Engine::MoveLeft, 17, 20, 4, 15, 20},
        // MoveRight probes (x + 16 + i, y), the box's width ahead: 30 and 31 blocked.
        {"right past two blocked probes", &Engine::MoveRight, 14, 20, 4, 16, 20},
        {"right with no probe", &Engine::MoveRight, 14, 20, 0, 14, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder* obj = Make("mover");
        obj->current_sprite = &square;  // its own box covers its probes but does not block them
        obj->x = c.x;
        obj->y = c.y;
        c.move(*obj, c.max);
        EXPECT_EQ(obj->x, c.toX);
        EXPECT_EQ(obj->y, c.toY);
        room.RemoveID(obj->GetID());
    }
}

TEST_F(RoomTest, MovesAreBlockedByOtherObjects) {
    Recorder* wall = Make("wall");
    wall->current_sprite = &square;
    wall->x = 100;
    wall->y = 0;  // covers x 100..116
    Recorder* obj = Make("mover");
    obj->current_sprite = &square;
    obj->x = 82;
    obj->y = 5;
    TestEngine().SetRoom(&room);
    Engine::MoveRight(*obj, 20);  // the first probe, x 98, is free
    EXPECT_EQ(obj->x, 82);
    obj->x = 85;  // probes from 101 up to 116 lie in the wall; 117 is free
    Engine::MoveRight(*obj, 20);
    EXPECT_EQ(obj->x, 101);
    GameObject bare;  // no sprite: nothing to measure, nothing moves
    Engine::MoveLeft(bare, 5);
    EXPECT_EQ(bare.x, 0);
}
