#pragma once
#include <string>

#include "talmoor/Object.h"

class MXLMap;

// A trigger region of a level map: a rectangle of cells that, while the player's cell lies
// inside it, lights itself and a one-cell border at full brightness and reports a use.
// Corners are a column and a world z (minus the row), given in either order.
class SectorEffect : public Object {
public:
    int tag = 0;     // the region's number, shown by ActEvent
    int target = 0;  // carried along; nothing acts on it yet
    int x = 0, y = 0;
    int x2 = 0, y2 = 0;
    bool act = false;  // carried along; nothing acts on it yet

    SectorEffect() = default;
    SectorEffect(int x, int y, int x2, int y2, int tag, int target, bool act);
    // Reads the text form that ToString writes, starting with its kind code at `offset`.
    // A text too short to hold it leaves every field at its default.
    SectorEffect(const std::string& initString, int offset);
    virtual ~SectorEffect() = default;

    // px is the player's column, py its row. The lit cells stay lit until the map is loaded
    // again.
    virtual void Update(int px, int py, bool use, MXLMap& map);
    virtual void ActEvent() const;
    // Eight characters: the kind code 2, then x, y, x2, y2, tag, target (each as one signed
    // byte, so values outside -128..127 do not survive) and act as 0 or 1.
    virtual std::string ToString() const;

    bool Contains(int px, int py) const;
};
