#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <span>

namespace rsq::platform
{
// Elements nested deeper than this are refused: the tree conversion and the element destructor
// recurse once per level. Stored files nest five deep at most.
inline constexpr int xmlDepthLimit = 32;

// Attributes one element may carry. Building an element costs time in the square of its attribute
// count, so a file of one element with a hundred thousand attributes would take seconds; stored
// elements carry fourteen at most.
inline constexpr int xmlAttributeLimit = 32;

// Distinct element and attribute names one document may use. JUCE keeps every name in one sorted
// global pool, cleared of unused names only every 30 seconds, so every new name costs a move of the
// whole pool: a document of a hundred thousand new names would spend seconds, and a folder of
// files full of new names would slow every later read. A stored file uses about thirty.
inline constexpr int xmlNameLimit = 128;

// What a reader keeps of a document: the element a rule matches (by tag, or any tag), the attributes
// kept of it, and the rules of its children. Everything no rule matches, text included, is checked
// and counted against the limits as it streams past but never built, and its names never reach
// JUCE's name pool, so a document full of elements its format does not define costs one pass over
// its bytes.
struct XmlRule
{
    const char* tag = nullptr; // null: any tag
    std::span<const char* const> attributes;
    std::span<const XmlRule> children;
    // Only the first child this rule matches is kept; the others are skipped whole.
    bool firstOnly = false;
};

// What the reader hands on of the elements kept, in document order. The attributes come as the
// parser gives them, a null-terminated list of name, value, name, value... in UTF-8, kept ones only;
// every pointer is valid during the call only. rule is null when the reader keeps everything.
struct XmlKeptParts
{
    std::function<void (const XmlRule* rule, const char* tag, const char** attributes)> start;
    std::function<void (const XmlRule* rule)> end;
    // Character data, only when the reader keeps everything.
    std::function<void (const char* utf8, int length)> text;
};

// The one reader of every XML document the program takes in (preset and bank files, the host state
// block, the stand-alone program's settings file). Accepts only a well-formed XML 1.0 document in
// UTF-8, UTF-16 with a byte-order mark, or a declared ISO-8859-1 or US-ASCII, and refuses everything
// else: malformed or mismatched markup, text or markup after the root element, a DOCTYPE (it may
// name outside files or define entities that expand without bound), any processing instruction
// besides the leading XML declaration, undefined entities, characters XML does not allow, nesting
// deeper than xmlDepthLimit, more than xmlAttributeLimit attributes on one element, more than
// xmlNameLimit distinct names and more than elementLimit elements, whether kept or not. Gives false
// when it refuses; the parts handed on before a refusal are then to be dropped. With a root rule,
// only what the rules match is handed on (nothing when the root element is not the rule's);
// without one, every element, attribute and text. Time is linear in the size of the input; nothing
// outside the bytes is opened. Also refused: a declared version other than "1." and digits. A
// reference to a control character as the previous release wrote it ("&#1;") reads as the character
// left out (XmlControlCharRefs.h). Memory running out, in the parser or in what the parts do, is no
// refusal: it throws (std::bad_alloc), since the same document may read once memory is back.
bool readStrictXml (const void* data, std::size_t sizeInBytes, int elementLimit, const XmlRule* root, XmlKeptParts& parts);

// The value of the named attribute in a list of kept attributes (XmlKeptParts::start), or null.
const char* findAttribute (const char** attributes, const char* name);

// The whole document as JUCE's own parser would make it (text that is not only white space becomes
// text elements, CDATA sections and references resolved, comments dropped), or null when refused.
std::unique_ptr<juce::XmlElement> parseStrictXml (const void* data, std::size_t sizeInBytes, int elementLimit);

// The parts of a document its rules keep, as elements: readable is false when the reader refused
// the document, and root is null when the document's root element is not the rule's.
struct KeptXml
{
    bool readable = false;
    std::unique_ptr<juce::XmlElement> root;
};
KeptXml parseStrictXml (const void* data, std::size_t sizeInBytes, int elementLimit, const XmlRule& root);
} // namespace rsq::platform
