#pragma once
#include <vector>

#include "engine_ext/voxel.h"

class MXLMap;
class Sprite;
class ViewVolume;
struct CellSight;
struct CellSpan;
class tPlayer;
struct _TSTile;

// A door over two neighbouring cells, switching both between cell kind 2 (closed) and 0
// (open). Space within reach and in view opens or closes it; the key flag (lo 1) on its
// first cell locks it until the golden key is used on it. The split door's two leaves
// slide apart along its axis under a lintel.
//
// Position in world coordinates: x the first cell's column, y 3 above its floor, z minus
// its row. A vertical door's second cell is the one above (row - 1) and its lintel takes
// the image of the cell below; a horizontal door's second cell is to the right and its
// lintel cell to the left.
class Door_Split {
public:
    float x, y, z;
    float lighting = 0.5f;  // grey level of the leaves
    float open = 0;         // 0 closed, up to the door's limit
    Sprite* spr_door;       // the leaves' picture, owned
    bool horizontal = false;
    bool activated = false;  // moving
    bool isOpen = false;     // open, or closing from open
    int t = 0;               // image index of the lintel, from its cell every frame
    int type = 0;            // 0 split door, 1 hidden door
    bool checkedLocked = false;  // the key flag has been read
    bool lockedGold = false;
    bool lockedSilver = false;  // never set; kept for the save file

    // Needs the image "DOOR_SPLIT1" registered.
    Door_Split(float x, float y, float z);
    virtual ~Door_Split();
    Door_Split(const Door_Split&) = delete;
    Door_Split& operator=(const Door_Split&) = delete;

    // One frame: the lock, Space, and the movement. Cells outside the grid are left alone.
    virtual void Update(MXLMap& map, tPlayer& player);
    // The lintel and the leaves, in the current camera; boxes where `sight` (of the cells
    // drawn in this camera) can see nothing are left out.
    void Render(const CellSight& sight);
    // Appends the heights of the map's cells that the door's boxes fill wholly and without
    // a gap to see through, as they are drawn now: what the door hides behind it.
    void Solids(const MXLMap& map, std::vector<CellSpan>& out) const;

    // Both door cells back to closed: a door is always built closed, whatever the cells
    // were left at by the door that stood there before.
    void CloseCells(MXLMap& map);

protected:
    float limit = 0.9f;  // how far fully open is
    // Whether an open door sets its cells open every frame (a split door restored from a
    // saved game opens its cells that way).
    bool holdsCellsOpen = true;

    _TSTile* CellFromFirst(MXLMap& map, int dc, int dr) const;
    _TSTile* FirstCell(MXLMap& map) const;
    _TSTile* SecondCell(MXLMap& map) const;
    _TSTile* LintelCell(MXLMap& map) const;
    void SetCells(MXLMap& map, int kind);
    // The lintel over both cells, 3 to 6 above the floor, in the box renderer's own grey.
    // One box of the door: Voxel::Draw(x, y, z, tex, height, stretched), in the door's
    // light when `lit`, else in the box renderer's own grey.
    struct Box {
        float x, y, z;
        BoxTexture tex;
        float height;
        bool stretched, lit;
    };
    // The door's boxes as it stands now, in drawing order: the lintel over both cells, 3
    // to 6 above the floor, then what closes the doorway.
    virtual std::vector<Box> Boxes() const;
    std::vector<Box> Lintel() const;
};
