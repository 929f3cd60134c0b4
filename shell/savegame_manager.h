#pragma once

// The one saved game, "save.dat" in the working directory.
// For now both requests stop at the checks that make them ignored: loading reads no
// records yet and saving writes none. The full player, inventory, door, pickup and
// enemy records, with their parameters, land with the save-game work.
class SaveGameManager {
public:
    SaveGameManager() = delete;

    // Reports and ignores the request when "save.dat" cannot be opened or does not begin
    // with "SGM".
    static void Game_Load(int saveslot);
    // Reports and ignores the request as when "save.dat" cannot be opened for writing.
    static void Game_Save(int saveslot);
};
