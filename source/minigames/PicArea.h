#pragma once

#include <memory>
#include <string>

class TiXmlElement;

// A click area of a picture: a rectangle (edges inside) or a circle (rim outside). The coordinates are
// fractions of a picture as read, and screen fractions once placed; the radius is a screen fraction in
// both, so a circle shows as an ellipse on a screen that is not square.
class PicArea
{
public:
    enum class Shape
    {
        Rect,
        Circle,
    };

    static PicArea Rect(float left, float top, float right, float bottom);
    static PicArea Circle(float centreX, float centreY, float radius);
    // The `picarea` element's area: "rect" reads `upperleft`, then `bottomright`; "circle" reads `center`,
    // then `radius`; reading stops at the first of them that is missing and the rest stays 0. Null without a
    // `type` or with a type other than "rect" and "circle".
    static std::unique_ptr<PicArea> FromXml(const TiXmlElement& picarea);
    // The id of a picture part (a map part, a scroll-map tile): the first whitespace-delimited word of its
    // `ID` attribute, "" without one. An area's own `ID` is compared whole, so "a b" never finds part "a".
    static std::string ReadId(const TiXmlElement& part);

    bool Contains(float x, float y) const;
    // This area in a frame whose origin is (x, y) and whose unit is (scaleX, scaleY): points are moved,
    // the radius stays.
    PicArea Placed(float x, float y, float scaleX, float scaleY) const;

    Shape GetShape() const { return m_shape; }
    // The middle of a rectangle, the centre of a circle.
    float CentreX() const;
    float CentreY() const;

private:
    PicArea(Shape shape, float x0, float y0, float x1, float y1, float radius);

    Shape m_shape;
    float m_x0; // upper-left corner of a rect, centre of a circle
    float m_y0;
    float m_x1; // bottom-right corner of a rect
    float m_y1;
    float m_radius;
};
