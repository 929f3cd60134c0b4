// The in-game view: one frame of play, the world in 3D, then the overlays and the HUD in
// the 640 by 480 space, then the level builder while the level still has to be built.
#include <SFML/OpenGL.hpp>
#include <vector>

#include "engine_ext/voxel.h"
#include "game/door_split.h"
#include "game/grid.h"
#include "game/input.h"
#include "game/inventory.h"
#include "game/item/pickup.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "game/render.h"
#include "shell/config.h"
#include "shell/hud.h"
#include "shell/level_builder.h"
#include "shell/menu_logic.h"
#include "shell/overlay.h"
#include "shell/screens.h"
#include "shell/shell.h"
#include "talmoor/engine/Assets.h"
#include "talmoor/engine/Engine.h"
#include "talmoor/engine/Image.h"
#include "talmoor/engine/MXLMap.h"
#include "talmoor/engine/Sprite.h"

// A plane fixed high above the world, its image repeated 8 times along each side, without
// fog. Everything in the world lies below it, so it shows only where nothing else is.
void DrawSky(const ShellState& s) {
    glPushMatrix();
    glPushAttrib(GL_ENABLE_BIT);
    glColor3f(1, 1, 1);
    glDisable(GL_LIGHTING);
    Image* sky = Assets::GetImage("background_01");
    sky->Bind();
    if (sky->IsOpaque()) {
        // Without the alpha test the rasteriser drops the hidden fragments before
        // texturing them; an opaque image needs neither it nor blending.
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_BLEND);
    }
    glDisable(GL_FOG);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(static_cast<float>(-s.hw), 96, static_cast<float>(-s.hh));
    glTexCoord2f(8, 0);
    glVertex3f(static_cast<float>(s.hw), 96, static_cast<float>(-s.hh));
    glTexCoord2f(8, 8);
    glVertex3f(static_cast<float>(s.hw), 96, static_cast<float>(s.hh));
    glTexCoord2f(0, 8);
    glVertex3f(static_cast<float>(-s.hw), 96, static_cast<float>(s.hh));
    glEnd();
    glPopAttrib();
    glEnable(GL_LIGHTING);
    glEnable(GL_FOG);
    glPopMatrix();
}

namespace {

// Hurt flash, dead tint and the colour flash of pickups, potions, spells and lava.
void DrawFlashes(tPlayer& player) {
    if (player.hurt > 0) {
        --player.hurt;
        DrawOverlay(1, 0, 0, player.hurt / 10.0f);
    }
    if (player.hp <= 0) DrawOverlay(1, 0, 0, player.water_offset * 0.5f);
    if (player.fx_a > 0) {
        player.fx_a -= 0.05f;
        DrawOverlay(player.fx_r, player.fx_g, player.fx_b, player.fx_a);
    }
}

}  // namespace

CellSight DrawWorld(ShellState& s, const std::vector<CellSpan>& doorSolids) {
    tPlayer& player = *s.player;
    MXLMap& map = *s.map;
    auto sky = [&] { DrawSky(s); };
    // The dead see the cells from the death view's sinking eye, the enemies and the doors
    // from their own: what the cells hide from the one eye says nothing of the other.
    if (player.hp <= 0) {
        renderChunk(*s.vx, &map, player, 0.0f, sky);
        player.SetViewPoint();
        const CellSight nothingHidden;
        RenderEnemies(&player, nothingHidden);
        for (Door_Split* door : list_doors) door->Render(nothingHidden);
        return nothingHidden;
    }
    // The doors and the enemies that can go first: the cells' fragments behind them are
    // then dropped unshaded. Not while glass is drawn among the cells: what lies behind it
    // has always been drawn after it. The sky goes behind the opaque cells, to fill only
    // what they leave.
    const CellSight sight =
        renderChunk(*s.vx, &map, player, 0.0f, sky, doorSolids, [&](const CellSight& seen) {
            if (!seen.see_through)
                for (Door_Split* door : list_doors) door->Render(seen);
            RenderEnemies(&player, seen, EnemyPass::kBeforeCells);
        });
    player.SetViewPoint();
    RenderEnemies(&player, sight, EnemyPass::kAfterCells);
    if (sight.see_through)
        for (Door_Split* door : list_doors) door->Render(sight);
    return sight;
}

void InGameView(ShellState& s) {
    Engine& engine = *s.engine;
    tPlayer& player = *s.player;
    MXLMap& map = *s.map;

    engine.go3D();
    ClipAboveHudStrip(*s.spr_hud, engine);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);

    // The old level's things go as soon as another level is loaded (here by a level exit or
    // a restart after death, before this frame by a new game): run on the new cells they
    // would open holes where their doors stood and strike or be taken from afar. The builder
    // makes the new level's at the end of the frame.
    if (BuildPending(s)) ClearLevelThings();
    player.Update(map);
    if (BuildPending(s)) ClearLevelThings();
    UpdateEnemies(player, map);
    // The doors move before the cells are drawn: where closed, they hide what lies behind.
    // By index: the list is read anew at every step.
    std::vector<CellSpan> doorSolids;
    for (size_t i = 0; i < list_doors.size(); ++i) {
        list_doors[i]->Update(map, player);
        list_doors[i]->Solids(map, doorSolids);
    }

    glEnable(GL_FOG);
    s.vx->SetBaseLighting(global_config.gamma / 100.0f);
    const CellSight sight = DrawWorld(s, doorSolids);

    if (PressEdge(KeyDown(sf::Keyboard::Escape), s.kbEscape)) {
        stateGameMenu = true;  // the pause menu runs from the next frame
        s.menuSelect = 0;
    }

    if (g_tprojectiles) {
        g_tprojectiles->Update(map, MXVector(player.x, player.y, player.z));
        g_tprojectiles->Render(sight);
    }
    if (g_tpickups) {
        g_tpickups->Update(map);
        g_tpickups->Render(sight);
    }

    engine.go2D();
    glDisable(GL_LIGHTING);
    // The 2D layer lies at the eye, where the fog is nil; without it the fragments skip
    // working that out.
    glDisable(GL_FOG);
    // What the opaque HUD strip covers stays clipped away until the strip itself.
    DrawFlashes(player);
    if (player.hp > 0) {
        player.RenderWeapon();
        s.spr_crosshair->Draw(315, 195);
    }
    glDisable(GL_SCISSOR_TEST);
    DrawHudStrip(*s.spr_hud);
    if (g_tinvent) g_tinvent->Draw();

    // The map's trigger regions learn the player's cell.
    const Cell at = player.StandingCell();
    map.UpdateEffectors(at.col, at.row, false);

    if (!map.isLoaded) LevelBuilder(s);
    engine.Render();
}
