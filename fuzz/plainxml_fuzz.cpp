// Any text: whatever the plain reader takes, TinyXML must read without an error into the same tree, as
// TinyXML's printer shows it; whatever it leaves, it must leave the document untouched.
#include "FuzzTargets.h"
#include "common/PlainXmlRead.h"

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
std::string Printed(const TiXmlDocument& document)
{
    TiXmlPrinter printer;
    document.Accept(&printer);
    return printer.Str();
}
} // namespace

QUILLMERE_FUZZ_TARGET(plainxml)
{
    TiXmlBase::SetCondenseWhiteSpace(false);
    // Zero bytes padded behind, as the game's readers pad the text for TinyXML.
    std::string text(reinterpret_cast<const char*>(data), size);
    text.append(4, '\0');
    TiXmlDocument document;
    if (!ReadPlainXml(document, text))
    {
        if (document.FirstChild())
            __builtin_trap();
        return 0;
    }
    TiXmlDocument expected;
    expected.Parse(text.c_str());
    if (expected.Error() || Printed(document) != Printed(expected))
        __builtin_trap();
    return 0;
}
