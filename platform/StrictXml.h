#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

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

// The one reader of every XML document the program takes in (preset and bank files, the host state
// block, the stand-alone program's settings file). Accepts only a well-formed XML 1.0 document in
// UTF-8, UTF-16 with a byte-order mark, or a declared ISO-8859-1 or US-ASCII, and refuses everything
// else: malformed or mismatched markup, text or markup after the root element, a DOCTYPE (it may
// name outside files or define entities that expand without bound), any processing instruction
// besides the leading XML declaration, undefined entities, characters XML does not allow, nesting
// deeper than xmlDepthLimit, more than xmlAttributeLimit attributes on one element, more than
// xmlNameLimit distinct names and more than elementLimit elements (the caller's bound on the tree it
// will build and convert: JUCE's value trees cost far more per element than the parse). Gives null
// when it refuses. The tree holds what JUCE's own parser would make of the same document: text that
// is not only white space becomes text elements, CDATA sections and references are resolved,
// comments dropped. Time is linear in the size of the input; nothing outside the bytes is opened.
// Also refused: a declared version other than "1." and digits. A reference to a control character
// as the previous release wrote it ("&#1;") reads as the character left out (XmlControlCharRefs.h).
std::unique_ptr<juce::XmlElement> parseStrictXml (const void* data, std::size_t sizeInBytes, int elementLimit);
} // namespace rsq::platform
