#pragma once

struct ShellState;
class MXLMap;
class tPlayer;

// Fills the shell's table of 4096 random values once at start-up. Nothing reads it; it
// sets where the game's later random draws start in the runtime's sequence.
void initChunk();

// The last step of the in-game frame while the map's isLoaded is clear: the black build
// overlay, then AdvanceBuild.
void LevelBuilder(ShellState& s);

// The builder's state without drawing: the first frame of a build request builds the level
// and starts the fade; the overlay fades out over that frame and the next 19, and the 21st
// sets isLoaded. A new request (a load, a restart) during the fade is built at once.
void AdvanceBuild(ShellState& s);

// From a load of the map (a level exit, a new game, the credits) or a restart after death
// until the builder has made the level's actors: the things in the containers are still
// the old level's.
bool BuildPending(const ShellState& s);

// Deletes the doors, enemies, projectiles and pickups of the level: new, empty lists.
void ClearLevelThings();

// Empties the actor containers and makes the level's actors from the map's cells.
void BuildLevel(ShellState& s);

// Puts the player on the map's player start, as the build will. A new game calls it when it
// loads the first level: the player's first frame runs before the build, and the position
// left from the last game could stand on lava or an exit of the new level's cells.
void PlaceAtStart(tPlayer& player, const MXLMap& map);
