/*
 * Reads a picture map's parts and finds the one under a point. PlaceAreas and EvaluateConditions
 * prepare what GetPartAt reads, the placed areas and the active flags, so both must run before a
 * lookup and again when the picture's place or the script state changes.
 */
#include "minigames/MapParts.h"

#include "common/XmlHelpers.h"
#include "common/XmlNumbers.h"
#include "minigames/MinigameServices.h"

#include <tinyxml.h>

namespace
{
void ReadImage(const TiXmlElement& image, MapPart& part)
{
    part.posx = NumberAttribute(image, "posx", part.posx);
    part.posy = NumberAttribute(image, "posy", part.posy);
    part.U0 = NumberAttribute(image, "U0", part.U0);
    part.V0 = NumberAttribute(image, "V0", part.V0);
    part.U1 = NumberAttribute(image, "U1", part.U1);
    part.V1 = NumberAttribute(image, "V1", part.V1);
    part.Width = NumberAttribute(image, "Width", part.Width);
    part.Height = NumberAttribute(image, "Height", part.Height);
}
} // namespace

// Parts from an earlier call stay in front, so an ID read again would give its areas to the older
// part; Clear comes first for a fresh load.
void MapParts::LoadFromXml(const TiXmlElement& minigame)
{
    for (const TiXmlElement* element = minigame.FirstChildElement("part"); element;
         element = element->NextSiblingElement("part"))
    {
        auto part = std::make_unique<MapPart>();
        part->ID = PicArea::ReadId(*element);
        part->event = ChildText(*element, "event");
        part->condition = ChildText(*element, "condition");
        part->image = ChildText(*element, "image");
        // The same element gives the image text above and, in its attributes, the picture's place
        // and texture range.
        if (const TiXmlElement* image = element->FirstChildElement("image"))
            ReadImage(*image, *part);
        m_parts.push_back(std::move(part));
    }
    // A second pass, so that an area may stand before its part in the file.
    for (const TiXmlElement* element = minigame.FirstChildElement("picarea"); element;
         element = element->NextSiblingElement("picarea"))
    {
        const char* id = element->Attribute("ID");
        if (!id)
            continue;
        for (const std::unique_ptr<MapPart>& part : m_parts)
        {
            if (part->ID != id)
                continue;
            if (std::unique_ptr<PicArea> area = PicArea::FromXml(*element))
                part->areas.push_back(std::move(area));
            // Leaves after the first part with this ID, even if the area could not be read; later
            // parts of the same ID get none.
            break;
        }
    }
}

void MapParts::Clear()
{
    // Pointers got from GetPartAt end here.
    m_parts.clear();
}

void MapParts::PlaceAreas(float left, float top, float width, float height)
{
    for (const std::unique_ptr<MapPart>& part : m_parts)
    {
        part->placedAreas.clear();
        for (const std::unique_ptr<PicArea>& area : part->areas)
            part->placedAreas.push_back(area->Placed(left, top, width, height));
    }
}

void MapParts::EvaluateConditions()
{
    for (const std::unique_ptr<MapPart>& part : m_parts)
        part->active = EvaluateCondition(part->condition);
}

bool MapParts::EvaluateCondition(const std::string& condition)
{
    // Makes the expression a chunk that hands its value back: "a == 1" runs as "return a == 1".
    return MinigameServices::ReadLuaBool("return " + condition);
}

MapPart* MapParts::GetPartAt(float x, float y) const
{
    // Where areas overlap, the earlier part wins; an inactive one is skipped and does not hide a
    // later one.
    for (const std::unique_ptr<MapPart>& part : m_parts)
    {
        if (!part->active)
            continue;
        for (const PicArea& area : part->placedAreas)
            if (area.Contains(x, y))
                return part.get();
    }
    return nullptr;
}
