/*
 * Checks which texts SafeXmlReader accepts before JUCE parses them. Fixed examples cover what must
 * be read, what must be refused and the exact nesting limit. A run of random markup then compares
 * the reader's verdict with the depth of the tree that JUCE really builds.
 */
#include "plovis/core/SafeXmlReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace
{
using plovis::SafeXmlReader;

juce::String nestedElements (int depth)
{
    return juce::String::repeatedString ("<X>", depth) + juce::String::repeatedString ("</X>", depth);
}

// Counts the element itself, so a lone root has depth 1. JUCE stores text as a child element, so
// text adds a level too.
int depthOf (const juce::XmlElement& element)
{
    int deepest = 0;

    for (const auto* child : element.getChildIterator())
        deepest = std::max (deepest, depthOf (*child));

    return 1 + deepest;
}

TEST (SafeXmlReader, ReadsWhatTheProductWritesAndNestsUpToTheLimit)
{
    juce::XmlElement state ("PLOVIS_STATE");
    // Writing the element escapes the angle brackets, so this differs from the raw ones inside
    // attributes that the next test expects to be refused.
    state.setAttribute ("presetName", "<\"Quoted\" & 'odd'>");
    state.createNewChildElement ("PARAM")->setAttribute ("value", 1.5);
    state.createNewChildElement ("AB_COMPARE")->createNewChildElement ("SNAPSHOT")->addTextElement ("a < b");

    for (const auto& text :
         { state.toString(),
           state.toString (juce::XmlElement::TextFormat().singleLine()),
           juce::String (
               "<?xml version=\"1.0\"?>\n<!-- <!DOCTYPE in a comment> --><A><![CDATA[<!DOCTYPE <B>]]></A>"),
           juce::String ("<?xml version=\"1.0\"?><?pi <B> ?>\n<A/>"),
           nestedElements (SafeXmlReader::maximumDepth) })
    {
        EXPECT_TRUE (SafeXmlReader::isSafe (text)) << text;
        EXPECT_NE (SafeXmlReader::parse (text), nullptr) << text;
    }

    // The limit is inclusive: a text exactly that deep is parsed, and no level is lost on the way.
    EXPECT_EQ (depthOf (*SafeXmlReader::parse (nestedElements (SafeXmlReader::maximumDepth))),
               SafeXmlReader::maximumDepth);
}

TEST (SafeXmlReader, RefusesDeclarationsDeepNestingAndTagsTheCountCannotFollow)
{
    for (const auto* text :
         { "<!DOCTYPE A><A/>",
           "<!doctype A><A/>",
           "<?xml version=\"1.0\"?><!-- a comment first --><!DOCTYPE A [<!ENTITY a \"&a;\">]><A/>",
           "<A><!ENTITY a \"x\"></A>",
           "<A><!ELEMENT A ANY></A>",
           "<A b=\"<B>\"/>",
           "<A b='>'/>",
           "<A <B/>/>",
           "<A></A <B>>",
           "<A><?pi?>text</A>", // JUCE's reader never returns from this one
           "<A" })
        EXPECT_FALSE (SafeXmlReader::isSafe (text)) << text;

    EXPECT_FALSE (SafeXmlReader::isSafe (nestedElements (SafeXmlReader::maximumDepth + 1)));
    // Each repeat leaves one more element open, 65 in the end. A count that let the self-closing
    // tag lower the depth would stay near zero and accept this.
    EXPECT_FALSE (SafeXmlReader::isSafe (juce::String::repeatedString ("<X/><X>", 65)));
}

// Whatever the markup, a text the reader accepts never nests deeper than the limit in JUCE's
// own reading of it. Units of markup fragments are repeated so that a fragment that fools the
// count would nest far past the limit.
TEST (SafeXmlReader, NoAcceptedTextNestsDeeperThanTheLimitInJucesReading)
{
    static const char* const fragments[] = {
        "<X>",  "</X>", "<X/>", "<X a='1'>", "<X a=\"",   "<X a='",     "'",  "\"",    ">",     "/>",
        " />",  "<!--", "-->",  "<!-->",     "<![CDATA[", "]]>",        "<?", "?>",    "</",    "<",
        "< X>", "text", "=",    " a=",       "&lt;",      "<X a='/>'>", "\n", "<X\n>", "</X <", "/"
    };
    // The fixed seed makes each run try the same texts, so a failure can be repeated.
    juce::Random random (20261216);
    int accepted = 0;

    for (int i = 0; i < 20000; ++i)
    {
        juce::String unit;

        for (int n = 1 + random.nextInt (6); --n >= 0;)
            unit << fragments[random.nextInt ((int) std::size (fragments))];

        // A unit that gains one level per repeat, such as a lone <X>, ends 101 levels deep with
        // the root.
        const auto text = "<R>" + juce::String::repeatedString (unit, 100);

        // Refused texts must not go on to parseXML, since there is markup on which it never
        // returns.
        if (! SafeXmlReader::isSafe (text))
            continue;

        ++accepted;

        // An accepted text may still be malformed. JUCE then returns null and there is no depth to
        // check.
        if (const auto xml = juce::parseXML (text))
        {
            ASSERT_LE (depthOf (*xml), SafeXmlReader::maximumDepth) << text;
        }
    }

    EXPECT_GT (accepted, 100) << "the cases should not all be refused";
}
} // namespace
