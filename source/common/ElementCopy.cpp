/*
 * Clones an element into its own document, named after the source file.
 */
#include "common/ElementCopy.h"

ElementCopy::ElementCopy(const TiXmlElement& element)
{
    if (const TiXmlDocument* file = element.GetDocument())
        m_document.SetValue(file->ValueStr());
    m_document.InsertEndChild(element);
}
