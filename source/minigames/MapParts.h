#pragma once

#include "minigames/MapPart.h"

#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

// The parts of a picture map in file order, with their areas: what the data says of them and what
// needs no window (which take part, where the areas lie, which part is under a point).
class MapParts
{
public:
    // Appends the `part` elements of the minigame element, then gives each `picarea` to the first part of
    // its `ID`. An area without `type` or `ID`, of an unknown type or of an id no part has is passed over.
    void LoadFromXml(const TiXmlElement& minigame);
    // Deletes every part; panels must be gone already.
    void Clear();

    // Places every part's areas over the picture (left, top, width, height in screen fractions), from
    // the areas as read: doing it again gives the same result.
    void PlaceAreas(float left, float top, float width, float height);
    // Runs every part's condition (a Lua expression) and stores whether it takes part.
    void EvaluateConditions();
    // Whether the Lua text "return " + condition gives true as its first boolean value; no script system,
    // a failing text or no boolean give false.
    static bool EvaluateCondition(const std::string& condition);

    // The first active part, in file order, that has a placed area around the point; null when none has.
    MapPart* GetPartAt(float x, float y) const;

    const std::vector<std::unique_ptr<MapPart>>& Parts() const { return m_parts; }

private:
    std::vector<std::unique_ptr<MapPart>> m_parts;
};
