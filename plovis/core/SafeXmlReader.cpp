#include "plovis/core/SafeXmlReader.h"

#include <algorithm>
#include <string_view>

namespace plovis
{
namespace
{
constexpr auto notFound = std::string_view::npos;

bool startsWith (std::string_view text, size_t position, std::string_view prefix)
{
    return text.compare (position, prefix.size(), prefix) == 0;
}

// Searches from where JUCE's reader searches, just after the opener: "<!-->" opens a comment
// that the next "-->" closes, not one that closes itself.
size_t skipSection (std::string_view text, size_t position, std::string_view opener, std::string_view closer)
{
    const auto found = text.find (closer, position + opener.size());
    return found == notFound ? text.size() : found + closer.size();
}

// A quoted value still open at the '>': JUCE's reader would go on reading the value past it
// and could find a self-closing mark, a close tag or a comment opener where this count saw
// none. Quotes only ever refuse a tag here; they are never used to find where it ends.
bool endsInsideQuotes (std::string_view tag)
{
    char open = 0;

    for (const auto c : tag)
    {
        if (open == 0 && (c == '"' || c == '\''))
            open = c;
        else if (c == open)
            open = 0;
    }

    return open != 0;
}

// Every element start, end and self-closing mark is found where JUCE's reader would find it:
// a tag runs from its '<' to the first '>', and a tag that holds another '<' or ends inside a
// quoted value is refused, since only there could the reader and this count part ways.
bool isShallowWithoutDeclarations (std::string_view text)
{
    static constexpr std::string_view commentOpener { "<!--" }, commentCloser { "-->" };
    static constexpr std::string_view cdataOpener { "<![CDATA[" }, cdataCloser { "]]>" };
    static constexpr std::string_view instructionOpener { "<?" }, instructionCloser { "?>" };

    int depth = 0;

    for (auto position = text.find ('<'); position != notFound; position = text.find ('<', position))
    {
        if (startsWith (text, position, commentOpener))
            position = skipSection (text, position, commentOpener, commentCloser);
        else if (startsWith (text, position, cdataOpener))
            position = skipSection (text, position, cdataOpener, cdataCloser);
        else if (startsWith (text, position, instructionOpener))
        {
            // Inside an element, JUCE's reader loops for ever on a processing instruction that
            // text follows; before the document element it skips them safely.
            if (depth > 0)
                return false;

            position = skipSection (text, position, instructionOpener, instructionCloser);
        }
        else if (startsWith (text, position, "<!"))
            return false; // a document type or another declaration
        else
        {
            const auto end = text.find_first_of ("<>", position + 1);

            if (end == notFound || text[end] == '<'
                || endsInsideQuotes (text.substr (position, end - position)))
                return false;

            if (text[position + 1] == '/')
                depth = std::max (0, depth - 1);
            else if (text[end - 1] != '/' && ++depth > SafeXmlReader::maximumDepth)
                return false;

            position = end + 1;
        }
    }

    return true;
}
} // namespace

bool SafeXmlReader::isSafe (const juce::String& text)
{
    return isShallowWithoutDeclarations (std::string_view (text.toRawUTF8()));
}

std::unique_ptr<juce::XmlElement> SafeXmlReader::parse (const juce::String& text)
{
    if (! isSafe (text))
        return {};

    return juce::parseXML (text);
}
} // namespace plovis
