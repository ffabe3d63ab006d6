/*
 * Turns a caption into textured quads: it wraps the text to the element's width, writes six
 * vertices per visible character and takes the height from the number of lines. Glyph positions
 * and widths are in layout units, in which the screen spans -1 to 1, so they are halved to become
 * fractions of the screen. OGRE's _update, or UpdateLayout ahead of it, reaches
 * updatePositionGeometry when the positions are out of date. The aspect is refreshed before the
 * space width there, because character widths depend on it.
 */
#include "gui/cl_TarqTextAreaOverlayElement.h"

#include "gui/FontSpaceAdvance.h"
#include "gui/OverlayViewport.h"
#include "gui/TextWrap.h"

#include <OgreHardwareBufferManager.h>
#include <OgreStringConverter.h>
#include <OgreVertexIndexData.h>

#include <cmath>

namespace
{
// OGRE hands a parameter command the address of the element's StringInterface part as a void
// pointer. The cast has to go back through that type: the element has several bases, and a direct
// cast could yield a wrong address.
cl_TarqTextAreaOverlayElement& Element(void* target)
{
    return *static_cast<cl_TarqTextAreaOverlayElement*>(static_cast<Ogre::StringInterface*>(target));
}

const cl_TarqTextAreaOverlayElement& Element(const void* target)
{
    return *static_cast<const cl_TarqTextAreaOverlayElement*>(
        static_cast<const Ogre::StringInterface*>(target));
}

class CmdSpacingOffset : public Ogre::ParamCommand
{
public:
    Ogre::String doGet(const void* target) const override
    {
        const cl_TarqTextAreaOverlayElement& element = Element(target);
        // Reads the field that SetSpacingOffset fills in the current metrics mode, so a value set
        // in pixels is read back in pixels.
        const bool relative = element.getMetricsMode() == Ogre::GMM_RELATIVE;
        return Ogre::StringConverter::toString(relative ? element.GetSpacingOffset()
                                                        : element.GetPixelSpacingOffset());
    }
    void doSet(void* target, const Ogre::String& value) override
    {
        // Text that is no number parses as 0.
        Element(target).SetSpacingOffset(Ogre::StringConverter::parseReal(value));
    }
};

class CmdLineSpacing : public Ogre::ParamCommand
{
public:
    Ogre::String doGet(const void* target) const override
    {
        return Ogre::StringConverter::toString(Element(target).GetLineSpacing());
    }
    void doSet(void* target, const Ogre::String& value) override
    {
        Element(target).SetLineSpacing(Ogre::StringConverter::parseReal(value));
    }
};

// The parameter dictionary keeps pointers to these, so they need static lifetime; they hold no
// state and serve every element.
CmdSpacingOffset s_spacingOffsetCommand;
CmdLineSpacing s_lineSpacingCommand;

// Where the text area keeps its positions and texture coordinates (OGRE's binding of them).
constexpr unsigned short POSITION_BINDING = 0;
} // namespace

cl_TarqTextAreaOverlayElement::cl_TarqTextAreaOverlayElement(const Ogre::String& name)
    : Ogre::TextAreaOverlayElement(name)
{
    // The dictionary is shared by all elements of the type: only the first one constructed gets
    // true here and fills it.
    if (createParamDictionary("TarqTextAreaOverlayElement"))
        addBaseParameters();
}

cl_TarqTextAreaOverlayElement::~cl_TarqTextAreaOverlayElement() = default;

void cl_TarqTextAreaOverlayElement::addBaseParameters()
{
    Ogre::TextAreaOverlayElement::addBaseParameters();
    Ogre::ParamDictionary* dictionary = getParamDictionary();
    dictionary->addParameter(
        Ogre::ParameterDef("spacing_offset",
                           "Sets the offset of the space between the characters in relation to the screen.",
                           Ogre::PT_REAL),
        &s_spacingOffsetCommand);
    dictionary->addParameter(
        Ogre::ParameterDef("line_spacing",
                           "Sets the space between the lines in relation the character height (0.5-2.0).",
                           Ogre::PT_REAL),
        &s_lineSpacingCommand);
}

void cl_TarqTextAreaOverlayElement::SetSpacingOffset(float offset)
{
    // The metrics mode in force at the call picks the field, so the mode has to be set before the
    // offset. A pixel offset reaches m_spacingOffset in _update.
    if (mMetricsMode == Ogre::GMM_RELATIVE)
        m_spacingOffset = offset;
    else
        // Whole pixels, to the nearest: a negative offset draws the characters closer, as in relative
        // metrics.
        m_pixelSpacingOffset = std::round(offset);
    mGeomPositionsOutOfDate = true;
}

void cl_TarqTextAreaOverlayElement::SetLineSpacing(float spacing)
{
    m_lineSpacing = spacing;
    mGeomPositionsOutOfDate = true;
}

float cl_TarqTextAreaOverlayElement::CharacterWidth(uint32_t codePoint) const
{
    // The factor 2 leads to layout units. With an aspect ratio of 0.5, a character height of 0.1
    // and a 1920x1080 viewport: 2 * 0.5 * 0.1 * 0.5625 = 0.05625, which is 54 pixels.
    return 2.0f * mFont->getGlyphAspectRatio(codePoint) * mCharHeight * mViewportAspectCoef;
}

void cl_TarqTextAreaOverlayElement::UpdateAspectCoefficient()
{
    const OverlayViewport viewport = OverlayViewport::Current();
    if (viewport.IsKnown())
        mViewportAspectCoef = static_cast<float>(viewport.height) / static_cast<float>(viewport.width);
}

void cl_TarqTextAreaOverlayElement::DeriveSpaceWidth()
{
    // Once derived, the width no longer follows the character height; setting the space width to 0
    // again makes the next layout derive it anew.
    if (mSpaceWidth == 0.0f)
        mSpaceWidth = CharacterWidth('0') * FontSpaceAdvance(*mFont);
}

float cl_TarqTextAreaOverlayElement::GetTextWidth()
{
    if (!mFont)
        return 0.0f;
    UpdateAspectCoefficient();
    DeriveSpaceWidth();
    float width = TextWrap(*this, mSpaceWidth, m_spacingOffset).LineWidth(mCaption);
    if (mMetricsMode == Ogre::GMM_PIXELS)
        width *= static_cast<float>(OverlayViewport::Current().width);
    // Half of the layout units is the fraction of the screen: 0.5 units are 0.25 of the width, or
    // 480 of 1920 pixels.
    return width * 0.5f;
}

void cl_TarqTextAreaOverlayElement::UpdateLayout()
{
    if (!mGeomPositionsOutOfDate || !mInitialised)
        return;
    // The flag is cleared afterwards, since setting the height during the layout marks the
    // positions out of date again.
    updatePositionGeometry();
    mGeomPositionsOutOfDate = false;
}

void cl_TarqTextAreaOverlayElement::_update()
{
    // Has to come before OGRE's update, which lays the glyphs out with m_spacingOffset.
    if (mMetricsMode != Ogre::GMM_RELATIVE && mGeomPositionsOutOfDate)
    {
        const OverlayViewport viewport = OverlayViewport::Current();
        if (viewport.IsKnown())
            m_spacingOffset = m_pixelSpacingOffset / static_cast<float>(viewport.height);
    }
    Ogre::TextAreaOverlayElement::_update();
}

void cl_TarqTextAreaOverlayElement::updatePositionGeometry()
{
    if (!mFont || !mInitialised)
        return;
    UpdateAspectCoefficient();
    DeriveSpaceWidth();
    Ogre::UTFString wrapped;
    // Assigned directly, as setCaption would mark the geometry out of date in the middle of its
    // own layout.
    if (TextWrap(*this, mSpaceWidth, m_spacingOffset).Wrap(mCaption, mWidth, m_adaptiveWrap, wrapped))
        mCaption = wrapped;
    LayOutGlyphs();
}

void cl_TarqTextAreaOverlayElement::LayOutGlyphs()
{
    const TextWrap measure(*this, mSpaceWidth, m_spacingOffset);
    const size_t units = mCaption.size();
    // One quad per code unit is always enough, as a character takes at least one unit. The call
    // can replace the buffer, so the buffer is fetched only afterwards.
    checkMemoryAllocation(units);
    // Maps 0..1 to -1..1: a left of 0.25 becomes -0.5. The top is negated as well because y points
    // up here, so 0.25 becomes 0.5.
    const float lineLeft = _getDerivedLeft() * 2.0f - 1.0f;
    const float glyphHeight = mCharHeight * 2.0f;
    const float lineHeight = glyphHeight * m_lineSpacing;
    float left = lineLeft;
    float top = -(_getDerivedTop() * 2.0f - 1.0f);
    size_t quads = 0;
    int lines = 1;
    {
        const Ogre::HardwareVertexBufferSharedPtr& buffer =
            mRenderOp.vertexData->vertexBufferBinding->getBuffer(POSITION_BINDING);
        Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_DISCARD);
        float* vertex = static_cast<float*>(lock.pData);
        bool lineStart = true;
        for (size_t index = 0; index < units;)
        {
            // Done once per line, before its first character is read: the position is then the
            // anchor, the line's right end or its middle.
            if (lineStart && mAlignment != Left)
            {
                const float lineWidth = measure.LineWidth(mCaption, index);
                left -= mAlignment == Right ? lineWidth : lineWidth * 0.5f;
            }
            lineStart = false;
            const uint32_t codePoint = TextWrap::ReadCodePoint(mCaption, index);
            if (TextWrap::IsLineBreak(codePoint))
            {
                // CR and LF together are one break, so "a", CR, LF, "b" makes two lines, not
                // three.
                if (codePoint == TextWrap::CR && index < units && mCaption.data()[index] == TextWrap::LF)
                    ++index;
                left = lineLeft;
                top -= lineHeight;
                ++lines;
                lineStart = true;
                continue;
            }
            if (codePoint == TextWrap::SPACE)
            {
                // A space only moves the position on: it gets no quad and no spacing offset.
                left += mSpaceWidth;
                continue;
            }
            const float width = CharacterWidth(codePoint);
            const Ogre::Font::UVRect& uv = mFont->getGlyphTexCoords(codePoint);
            const float right = left + width;
            const float bottom = top - glyphHeight;
            // Two triangles: upper left, lower left, upper right; upper right, lower left, lower right.
            const float corners[6][4] = {
                {left, top, uv.left, uv.top},       {left, bottom, uv.left, uv.bottom},
                {right, top, uv.right, uv.top},     {right, top, uv.right, uv.top},
                {left, bottom, uv.left, uv.bottom}, {right, bottom, uv.right, uv.bottom},
            };
            for (const auto& corner : corners)
            {
                *vertex++ = corner[0];
                *vertex++ = corner[1];
                *vertex++ = -1.0f;
                *vertex++ = corner[2];
                *vertex++ = corner[3];
            }
            ++quads;
            left = right + m_spacingOffset;
        }
    }
    // Spaces and breaks leave part of the buffer unused, so only the quads written are drawn. An
    // empty caption draws none but still counts as one line.
    mRenderOp.vertexData->vertexCount = quads * 6;

    // From the top of the first line to the bottom of the last: counted rather than taken from the
    // positions, which OGRE derives as NaN until the overlays have seen their viewport in a first frame.
    float height = static_cast<float>(lines) * lineHeight * 0.5f;
    if (mMetricsMode == Ogre::GMM_PIXELS)
        height *= static_cast<float>(OverlayViewport::Current().height);
    // Setting the height marks the positions out of date, so it is done only for a real change.
    if (height != getHeight())
        setHeight(height);
}
