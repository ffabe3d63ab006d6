/*
 * Reads click areas from XML and tests points against them. An area is read in the coordinates of
 * its picture, moved into the target frame with Placed, which returns a new area, and then asked
 * with Contains. One set of fields serves both shapes, so the shape decides how they are read.
 */
#include "minigames/PicArea.h"

#include "common/StringHelpers.h"
#include "common/XmlNumbers.h"

#include <tinyxml.h>

#include <sstream>

namespace
{
// A number as the areas write them: 0 when the text does not start with one.
float NumberOrZero(const std::string& text)
{
    float number = 0.0f;
    ReadNumber(text, number);
    return number;
}

// The first child element's text as the pair "x y": x before the first blank, y the rest (a text without
// a blank gives x 0 and y its own value). False when there is no such element.
bool ReadPair(const TiXmlElement& picarea, const char* name, float& x, float& y)
{
    const TiXmlElement* child = picarea.FirstChildElement(name);
    if (!child)
        return false;
    // An element without text still counts as present: it gives 0 and 0 and returns true, so that
    // reading goes on. The text "0.25 0.5" gives x 0.25 and y 0.5.
    const char* text = child->GetText();
    std::string rest;
    const std::string first = SplitAtFirst(text ? text : "", " ", rest);
    x = NumberOrZero(first);
    y = NumberOrZero(rest);
    return true;
}
} // namespace

// The corners are kept as given, not sorted: a rectangle whose left lies right of its right edge
// contains no point.
PicArea::PicArea(Shape shape, float x0, float y0, float x1, float y1, float radius)
    : m_shape(shape), m_x0(x0), m_y0(y0), m_x1(x1), m_y1(y1), m_radius(radius)
{
}

PicArea PicArea::Rect(float left, float top, float right, float bottom)
{
    return PicArea(Shape::Rect, left, top, right, bottom, 0.0f);
}

PicArea PicArea::Circle(float centreX, float centreY, float radius)
{
    return PicArea(Shape::Circle, centreX, centreY, 0.0f, 0.0f, radius);
}

std::unique_ptr<PicArea> PicArea::FromXml(const TiXmlElement& picarea)
{
    const char* type = picarea.Attribute("type");
    if (!type)
        return nullptr;
    const std::string shape = type;
    if (shape == "rect")
    {
        // make_unique cannot reach the private constructor, so it copies an area from the factory
        // function, which the reading below then fills.
        auto area = std::make_unique<PicArea>(Rect(0.0f, 0.0f, 0.0f, 0.0f));
        if (ReadPair(picarea, "upperleft", area->m_x0, area->m_y0))
            ReadPair(picarea, "bottomright", area->m_x1, area->m_y1);
        return area;
    }
    if (shape == "circle")
    {
        auto area = std::make_unique<PicArea>(Circle(0.0f, 0.0f, 0.0f));
        if (ReadPair(picarea, "center", area->m_x0, area->m_y0))
            if (const TiXmlElement* radius = picarea.FirstChildElement("radius"))
                area->m_radius = NumberOrZero(radius->GetText() ? radius->GetText() : "");
        return area;
    }
    return nullptr;
}

std::string PicArea::ReadId(const TiXmlElement& part)
{
    const char* id = part.Attribute("ID");
    std::istringstream words(id ? id : "");
    std::string word;
    // Extraction skips leading whitespace and stops at the next, so " a b" gives "a"; an empty
    // attribute leaves the word empty.
    words >> word;
    return word;
}

bool PicArea::Contains(float x, float y) const
{
    if (m_shape == Shape::Circle)
    {
        const float dx = x - m_x0;
        const float dy = y - m_y0;
        // Compares squares, which saves the root. The strict comparison means that a circle of
        // radius 0 contains nothing, while a rectangle of size 0 still contains its one point.
        return dx * dx + dy * dy < m_radius * m_radius;
    }
    return m_x0 <= x && x <= m_x1 && m_y0 <= y && y <= m_y1;
}

PicArea PicArea::Placed(float x, float y, float scaleX, float scaleY) const
{
    // With x 0.1 and scaleX 0.5 a point at 0.4 lands at 0.3. For a circle the second point is
    // moved too, but nothing reads it.
    return PicArea(m_shape, x + scaleX * m_x0, y + scaleY * m_y0, x + scaleX * m_x1, y + scaleY * m_y1,
                   m_radius);
}

float PicArea::CentreX() const
{
    return m_shape == Shape::Circle ? m_x0 : (m_x0 + m_x1) / 2.0f;
}

float PicArea::CentreY() const
{
    return m_shape == Shape::Circle ? m_y0 : (m_y0 + m_y1) / 2.0f;
}
