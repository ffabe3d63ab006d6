#pragma once

#include <string>

class TiXmlDocument;

// Builds the tree that TinyXML's Parse builds from text (up to its first zero byte), for the plain XML the
// game writes itself, such as its saves: one root element, start and end tags, attributes in quotes and
// text with the five named entities, white space kept (TinyXML's default of condensing it switched off).
// It reads in one pass, without recursion and without noting where each node stood (their Row and Column
// are 0). Anything else (a declaration, comments, CDATA, other entities, condensed white space, an error,
// more than MAX_XML_DEPTH levels) returns false with the document untouched, for TinyXML to read.
bool ReadPlainXml(TiXmlDocument& document, const std::string& text);
