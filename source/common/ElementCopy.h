#pragma once

#include <tinyxml.h>

// A deep copy of a data-file element that outlives the file's parsed document: the root of a document of
// its own that carries the file's name, so that a warning about the copy or its children still names the
// file it came from (ElementPlace). Rows stay as they were in the file.
class ElementCopy
{
public:
    explicit ElementCopy(const TiXmlElement& element);
    ElementCopy(const ElementCopy&) = delete;
    ElementCopy& operator=(const ElementCopy&) = delete;

    const TiXmlElement& Get() const { return *m_document.RootElement(); }

private:
    TiXmlDocument m_document;
};
