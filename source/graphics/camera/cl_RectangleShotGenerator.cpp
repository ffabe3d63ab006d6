/*
 * Aims the camera at the spot where the line from the backdrop's eye through the focus point meets
 * the backdrop plane. The base class supplies the focus point, and the zoom read by the
 * constructor scales both the view and its offset from the plane's centre.
 */
#include "graphics/camera/cl_RectangleShotGenerator.h"

#include "common/LogCall.h"
#include "common/XmlNumbers.h"
#include "graphics/backdrop/cl_Backdrop.h"
#include "graphics/camera/cl_Camera.h"

#include <OgreRay.h>
#include <OgreSceneNode.h>

cl_RectangleShotGenerator::cl_RectangleShotGenerator(const TiXmlElement& element)
    : cl_TrackingShotGenerator(element)
{
    // Replaces whatever target name the base constructor read from the element.
    m_targetName = "focusNode";
    const float zoom = NumberAttribute(element, "zoom", 1.0f);
    if (zoom > 0.0f)
        m_zoom = zoom;
    else
        LOG_WARNING("The shot generator '%s' cannot zoom by %f; it zooms by 1.", m_name.c_str(),
                    static_cast<double>(zoom));
}

cl_Shot cl_RectangleShotGenerator::GenerateShot()
{
    const Ogre::Vector3 focus = GetFocusPosition();
    const cl_Backdrop* backdrop = cl_Camera::ActiveBackdrop();
    if (!backdrop)
        return cl_Shot();
    const Ogre::Vector3& eye = backdrop->GetEyePosition();
    const Ogre::Vector3 centre = backdrop->GetPlaneNode()->_getDerivedPosition();
    const Ogre::Vector3 offset = backdrop->RayToBackdropPlane(Ogre::Ray(eye, focus - eye)) - centre;
    // At zoom 2 a spot 4 units from the centre is looked at from 2 units off; at zoom 1 the offset
    // stays whole. The division relies on the constructor keeping m_zoom above 0.
    return cl_Shot(centre + offset * (1.0f / m_zoom), m_zoom, 0.0f, "current");
}
