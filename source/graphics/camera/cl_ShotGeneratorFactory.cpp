/*
 * Turns the type attribute of an element into a generator object by comparing it with fixed names,
 * exactly and with regard to case. Each generator reads its remaining attributes from the same
 * element in its constructor, and the caller owns the result. A new kind of generator needs its
 * own branch here.
 */
#include "graphics/camera/cl_ShotGeneratorFactory.h"

#include "common/XmlNumbers.h"
#include "graphics/camera/cl_MixedShotGenerator.h"
#include "graphics/camera/cl_MultiShotGenerator.h"
#include "graphics/camera/cl_PanShotGenerator.h"
#include "graphics/camera/cl_RectangleShotGenerator.h"
#include "graphics/camera/cl_ShakingShotGenerator.h"
#include "graphics/camera/cl_SplineShotGenerator.h"

std::unique_ptr<cl_ShotGenerator> cl_ShotGeneratorFactory::Create(const TiXmlElement& element)
{
    const std::string type = TextAttribute(element, "type", "");
    if (type == "mixed")
        return std::make_unique<cl_MixedShotGenerator>(element);
    if (type == "spline")
        return std::make_unique<cl_SplineShotGenerator>(element);
    if (type == "rectangle")
        return std::make_unique<cl_RectangleShotGenerator>(element);
    // One class serves all three names: it reads the type again itself to tell "shake2d" from the
    // others.
    if (type == "shake" || type == "shake2d" || type == "shake3d")
        return std::make_unique<cl_ShakingShotGenerator>(element);
    if (type == "multi")
        return std::make_unique<cl_MultiShotGenerator>(element);
    if (type == "pan")
        return std::make_unique<cl_PanShotGenerator>(element);
    return nullptr;
}
