/*
 * These tests cover the rectangles and circles that serve as clickable areas of a picture. An area
 * is made directly or read from a picarea element, can be moved into the coordinates of a
 * surrounding frame by Placed, and answers hit tests through Contains. The cases sit on and just
 * beside the borders, where the two shapes follow different rules.
 */
#include "minigames/PicArea.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

namespace
{
// The document ends with this call, so the area returned must hold its own values. xml needs a
// root element.
std::unique_ptr<PicArea> Read(const std::string& xml)
{
    TiXmlDocument document;
    document.Parse(xml.c_str());
    return PicArea::FromXml(*document.RootElement());
}

TEST(PicArea, HitTestTakesRectEdgesButNotTheCircleRim)
{
    const PicArea rect = PicArea::Rect(0.2f, 0.3f, 0.4f, 0.6f);
    const PicArea circle = PicArea::Circle(0.5f, 0.5f, 0.1f);
    // 0.75 - 0.5 is exactly 0.25, so the rim case tests the comparison itself and not a rounding.
    const PicArea exact = PicArea::Circle(0.5f, 0.5f, 0.25f); // distances exact in binary
    struct Case
    {
        const char* what;
        // A reference, so the three areas above must outlive the table.
        const PicArea& area;
        float x, y;
        bool inside;
    } cases[] = {
        {"rect upper-left corner", rect, 0.2f, 0.3f, true},
        {"rect bottom-right corner", rect, 0.4f, 0.6f, true},
        {"rect middle", rect, 0.3f, 0.45f, true},
        {"left of the rect", rect, 0.19f, 0.45f, false},
        {"below the rect", rect, 0.3f, 0.61f, false},
        {"0.09 from the centre", circle, 0.59f, 0.5f, true},
        {"on the rim", exact, 0.75f, 0.5f, false},
        {"just inside the rim", exact, 0.7499f, 0.5f, true},
        {"exactly the radius away", circle, 0.5f, 0.5f + 0.1f, false},
        {"the centre", circle, 0.5f, 0.5f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.area.Contains(c.x, c.y), c.inside) << c.what;
}

TEST(PicArea, PlacingMovesPointsButKeepsTheRadius)
{
    // The frame starts at (0.25, 0.1) and measures 0.5 by 0.8, so the centre goes to 0.25 + 0.5 *
    // 0.5 = 0.5 and 0.1 + 0.5 * 0.8 = 0.5. A radius scaled along with it would be 0.05 or 0.08,
    // and the point 0.09 away would fall outside.
    const PicArea circle = PicArea::Circle(0.5f, 0.5f, 0.1f).Placed(0.25f, 0.1f, 0.5f, 0.8f);
    EXPECT_FLOAT_EQ(circle.CentreX(), 0.5f);
    EXPECT_FLOAT_EQ(circle.CentreY(), 0.5f);
    EXPECT_TRUE(circle.Contains(0.59f, 0.5f));
    EXPECT_FALSE(circle.Contains(0.61f, 0.5f));

    // The unit rect becomes the frame itself, from (0.25, 0.1) to (0.75, 0.9), with both corners
    // still inside.
    const PicArea rect = PicArea::Rect(0.0f, 0.0f, 1.0f, 1.0f).Placed(0.25f, 0.1f, 0.5f, 0.8f);
    EXPECT_TRUE(rect.Contains(0.25f, 0.1f));
    EXPECT_TRUE(rect.Contains(0.75f, 0.9f));
    EXPECT_FALSE(rect.Contains(0.76f, 0.5f));
}

TEST(PicArea, ReadsItsShapeFromThePicareaElement)
{
    // A lone number sets y and leaves x at 0, so that circle lies around (0, 0.5). Without a
    // radius even the centre is outside, in keeping with the rim not counting.
    struct Case
    {
        const char* what;
        const char* xml;
        // False where FromXml gives null for a type it does not know; the point and inside then go
        // unused.
        bool made;
        float x, y;
        bool inside;
    } cases[] = {
        {"rect",
         "<picarea type='rect'><upperleft>0.1 0.2</upperleft><bottomright>0.3 0.4</bottomright></picarea>",
         true, 0.3f, 0.4f, true},
        {"circle", "<picarea type='circle'><center>0.5 0.5</center><radius>0.1</radius></picarea>", true,
         0.55f, 0.5f, true},
        {"a pair without a blank is only y",
         "<picarea type='circle'><center>0.5</center><radius>0.1</radius></picarea>", true, 0.0f, 0.5f, true},
        {"reading stops at the missing upperleft",
         "<picarea type='rect'><bottomright>1 1</bottomright></picarea>", true, 0.5f, 0.5f, false},
        {"a circle without radius is empty", "<picarea type='circle'><center>0.5 0.5</center></picarea>",
         true, 0.5f, 0.5f, false},
        {"another type", "<picarea type='poly'/>", false, 0, 0, false},
        {"no type", "<picarea/>", false, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        const std::unique_ptr<PicArea> area = Read(c.xml);
        ASSERT_EQ(area != nullptr, c.made) << c.what;
        if (area)
        {
            EXPECT_EQ(area->Contains(c.x, c.y), c.inside) << c.what;
        }
    }
}
} // namespace
