#include "platform/StrictXml.h"

#include "platform/XmlControlCharRefs.h"

#include <expat.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace rsq::platform
{
namespace
{
struct NameHash
{
    using is_transparent = void;
    std::size_t operator() (std::string_view name) const { return std::hash<std::string_view>() (name); }
};

// The distinct names of one document, counted against xmlNameLimit. Nothing here reaches JUCE's
// name pool: only the parts kept are named there, by whoever builds them.
class DocumentNames
{
public:
    // False once the document has used too many distinct names.
    bool noteTag (const char* name) { return note (name); }

    // The parser keeps one copy of each attribute name per document, so its address alone tells a
    // name seen before: a file of millions of attributes costs no string hashing.
    bool noteAttribute (const char* name)
    {
        auto& slot = knownAttributes[(reinterpret_cast<std::uintptr_t> (name) >> 3) % knownAttributes.size()];
        if (slot == name)
            return true;
        if (! note (name))
            return false;
        slot = name;
        return true;
    }

private:
    std::unordered_set<std::string, NameHash, std::equal_to<>> names;
    std::array<const char*, 256> knownAttributes {};

    bool note (std::string_view name)
    {
        if (names.find (name) != names.end())
            return true;
        if ((int) names.size() >= xmlNameLimit)
            return false;
        names.emplace (name);
        return true;
    }
};

// Drives the parser over the bytes, enforces the limits on everything, and hands on what the rules
// keep.
class StrictReader
{
public:
    StrictReader (XML_Parser parserToUse, int elementLimit, const XmlRule* rootToUse, XmlKeptParts& partsToUse)
        : parser (parserToUse), elementsLeft (elementLimit), root (rootToUse), parts (partsToUse)
    {
        XML_SetUserData (parser, this);
        XML_SetElementHandler (parser, &StrictReader::onStart, &StrictReader::onEnd);
        // Text is handed on only when everything is kept; otherwise the parser is not even asked to
        // report it.
        if (root == nullptr && parts.text)
            XML_SetCharacterDataHandler (parser, &StrictReader::onText);
        XML_SetProcessingInstructionHandler (parser, &StrictReader::onInstruction);
        XML_SetStartDoctypeDeclHandler (parser, &StrictReader::onDoctype);
        XML_SetXmlDeclHandler (parser, &StrictReader::onDeclaration);
        XML_SetParamEntityParsing (parser, XML_PARAM_ENTITY_PARSING_NEVER);
    }

    // In pieces: the parser copies what it is given into a buffer of its own, and a bank at the size
    // cap given whole would be held twice.
    bool read (const char* bytes, std::size_t size)
    {
        constexpr std::size_t pieceBytes = 1 << 20;
        for (std::size_t done = 0;;)
        {
            const auto piece = std::min (pieceBytes, size - done);
            const bool last = done + piece == size;
            const auto status = XML_Parse (parser, bytes + done, (int) piece, last ? XML_TRUE : XML_FALSE);
            if (failure != nullptr)
                std::rethrow_exception (failure);
            // The parser's own memory ran out: the document may be fine, so it must not be taken
            // for a bad one (a store would list a good preset as unreadable until it changed).
            if (status != XML_STATUS_OK && XML_GetErrorCode (parser) == XML_ERROR_NO_MEMORY)
                throw std::bad_alloc();
            if (status != XML_STATUS_OK || refused)
                return false;
            done += piece;
            if (last)
                return open.empty();
        }
    }

private:
    struct OpenElement
    {
        const XmlRule* rule = nullptr;
        bool kept = false;
        std::uint32_t firstOnlyTaken = 0; // per child rule, whether its one element came
    };

    XML_Parser parser;
    int elementsLeft;
    const XmlRule* root;
    XmlKeptParts& parts;
    // Once set, nothing is handed on again: the parser may still report the end of an element
    // whose start was refused.
    bool refused = false;
    std::vector<OpenElement> open;
    DocumentNames names;
    std::array<const char*, 2 * xmlAttributeLimit + 1> keptAttributes {};

    // What a handler or the parts it hands on threw (out of memory, say): it must not unwind through
    // the parser, which would be left mid-document and never freed, so it stops the parse and is
    // thrown again once the parser has returned.
    std::exception_ptr failure;

    static StrictReader& of (void* userData) { return *static_cast<StrictReader*> (userData); }

    template <typename Step>
    static void catching (void* userData, const Step& step) noexcept
    {
        auto& self = of (userData);
        try
        {
            step (self);
        }
        catch (...)
        {
            self.failure = std::current_exception();
            self.refuse();
        }
    }

    void refuse()
    {
        refused = true;
        XML_StopParser (parser, XML_FALSE);
    }

    static bool matches (const XmlRule& rule, const char* tag)
    {
        return rule.tag == nullptr || std::strcmp (rule.tag, tag) == 0;
    }

    // The rule that keeps this element, or null when it is skipped.
    const XmlRule* ruleFor (const char* tag)
    {
        if (open.empty())
            return matches (*root, tag) ? root : nullptr;

        auto& parent = open.back();
        if (! parent.kept)
            return nullptr;
        const auto& children = parent.rule->children;
        for (std::size_t i = 0; i < children.size(); ++i)
        {
            if (! matches (children[i], tag))
                continue;
            const auto bit = std::uint32_t { 1 } << (i % 32);
            if (children[i].firstOnly && (parent.firstOnlyTaken & bit) != 0)
                return nullptr;
            parent.firstOnlyTaken |= bit;
            return &children[i];
        }
        return nullptr;
    }

    const char** keptAttributesOf (const XmlRule& rule, const XML_Char** attributes)
    {
        std::size_t kept = 0;
        for (int i = 0; attributes[i] != nullptr; i += 2)
            for (const auto* name : rule.attributes)
                if (std::strcmp (name, attributes[i]) == 0)
                {
                    keptAttributes[kept++] = attributes[i];
                    keptAttributes[kept++] = attributes[i + 1];
                    break;
                }
        keptAttributes[kept] = nullptr;
        return keptAttributes.data();
    }

    static void XMLCALL onStart (void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        catching (userData, [&] (StrictReader& self) { self.start (name, attributes); });
    }

    void start (const XML_Char* name, const XML_Char** attributes)
    {
        if (refused)
            return;

        int count = 0;
        while (attributes[2 * count] != nullptr)
            ++count;
        if ((int) open.size() >= xmlDepthLimit || count > xmlAttributeLimit || --elementsLeft < 0 || ! names.noteTag (name))
            return refuse();
        for (int i = 0; i < count; ++i)
            if (! names.noteAttribute (attributes[2 * i]))
                return refuse();

        if (root == nullptr)
        {
            open.push_back ({ nullptr, true });
            parts.start (nullptr, name, attributes);
            return;
        }

        const auto* rule = ruleFor (name);
        open.push_back ({ rule, rule != nullptr });
        if (rule != nullptr)
            parts.start (rule, name, keptAttributesOf (*rule, attributes));
    }

    static void XMLCALL onEnd (void* userData, const XML_Char*)
    {
        catching (userData, [] (StrictReader& self)
                  {
                      if (self.refused || self.open.empty())
                          return;
                      const auto closing = self.open.back();
                      self.open.pop_back();
                      if (closing.kept)
                          self.parts.end (closing.rule);
                  });
    }

    static void XMLCALL onText (void* userData, const XML_Char* bytes, int length)
    {
        catching (userData, [&] (StrictReader& self)
                  {
                      if (! self.refused)
                          self.parts.text (bytes, length);
                  });
    }

    static void XMLCALL onInstruction (void* userData, const XML_Char*, const XML_Char*) { of (userData).refuse(); }

    static void XMLCALL onDoctype (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        of (userData).refuse();
    }

    // XML 1.0 allows the versions "1." and digits; expat itself takes any name, "banana" too. (Only
    // the text declaration of an outside entity, never opened here, comes without a version.)
    static void XMLCALL onDeclaration (void* userData, const XML_Char* version, const XML_Char*, int)
    {
        const std::string_view text (version != nullptr ? version : "");
        if (text.size() < 3 || ! text.starts_with ("1.") || text.find_first_not_of ("0123456789", 2) != text.npos)
            of (userData).refuse();
    }
};

struct ParserDeleter
{
    void operator() (XML_Parser parser) const { XML_ParserFree (parser); }
};

// Builds elements from the parts handed on. Children wait in a list until their parent closes and
// are then put in front one by one, last first: appending one at a time would walk the parent's
// list of children each time.
class TreeBuilder
{
public:
    XmlKeptParts parts()
    {
        return { [this] (const XmlRule*, const char* tag, const char** attributes) { start (tag, attributes); },
                 [this] (const XmlRule*) { end(); },
                 [this] (const char* bytes, int length) { text.append (bytes, (std::size_t) length); } };
    }

    std::unique_ptr<juce::XmlElement> root;

private:
    struct OpenElement
    {
        std::unique_ptr<juce::XmlElement> element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
    };

    std::vector<OpenElement> open;
    std::string text; // character data since the last tag, in UTF-8
    // Every name seen so far: most names repeat on every row, and the pool lookup costs a lock.
    std::unordered_map<std::string, juce::Identifier, NameHash, std::equal_to<>> names;

    const juce::Identifier& identifierFor (const char* name)
    {
        const std::string_view key (name);
        if (const auto found = names.find (key); found != names.end())
            return found->second;
        return names.emplace (std::string (key), juce::Identifier (juce::String::fromUTF8 (name, (int) key.size()))).first->second;
    }

    // JUCE's parser drops text that is only white space (the indentation of a stored file).
    void flushText()
    {
        // Most text is the indentation between rows: dropped without building a string.
        if (text.find_first_not_of (" \t\r\n") == std::string::npos)
        {
            text.clear();
            return;
        }
        auto content = juce::String::fromUTF8 (text.data(), (int) text.size());
        text.clear();
        if (! open.empty() && content.containsNonWhitespaceChars())
            open.back().children.push_back (std::unique_ptr<juce::XmlElement> (juce::XmlElement::createTextElement (content)));
    }

    void start (const char* tag, const char** attributes)
    {
        flushText();
        auto element = std::make_unique<juce::XmlElement> (identifierFor (tag));
        for (int i = 0; attributes[i] != nullptr; i += 2)
            element->setAttribute (identifierFor (attributes[i]), juce::String::fromUTF8 (attributes[i + 1]));
        open.push_back ({ std::move (element), {} });
    }

    void end()
    {
        flushText();
        auto closing = std::move (open.back());
        open.pop_back();
        for (auto child = closing.children.rbegin(); child != closing.children.rend(); ++child)
            closing.element->prependChildElement (child->release());

        if (open.empty())
            root = std::move (closing.element);
        else
            open.back().children.push_back (std::move (closing.element));
    }
};
} // namespace

const char* findAttribute (const char** attributes, const char* name)
{
    for (int i = 0; attributes[i] != nullptr; i += 2)
        if (std::strcmp (attributes[i], name) == 0)
            return attributes[i + 1];
    return nullptr;
}

bool readStrictXml (const void* data, std::size_t sizeInBytes, int elementLimit, const XmlRule* root, XmlKeptParts& parts)
{
    if (data == nullptr || sizeInBytes == 0 || sizeInBytes > (std::size_t) INT_MAX)
        return false;

    // The only way making a parser fails is memory running out.
    const std::unique_ptr<XML_ParserStruct, ParserDeleter> parser (XML_ParserCreate (nullptr));
    if (parser == nullptr)
        throw std::bad_alloc();

    // Files and host projects of the previous release may hold references to control characters.
    const auto cleaned = withoutControlCharRefs (data, sizeInBytes);
    StrictReader reader (parser.get(), elementLimit, root, parts);
    if (cleaned.has_value())
        return reader.read (cleaned->data(), cleaned->size());
    return reader.read (static_cast<const char*> (data), sizeInBytes);
}

std::unique_ptr<juce::XmlElement> parseStrictXml (const void* data, std::size_t sizeInBytes, int elementLimit)
{
    TreeBuilder builder;
    auto parts = builder.parts();
    if (! readStrictXml (data, sizeInBytes, elementLimit, nullptr, parts))
        return {};
    return std::move (builder.root);
}

KeptXml parseStrictXml (const void* data, std::size_t sizeInBytes, int elementLimit, const XmlRule& root)
{
    TreeBuilder builder;
    auto parts = builder.parts();
    KeptXml kept;
    kept.readable = readStrictXml (data, sizeInBytes, elementLimit, &root, parts);
    if (kept.readable)
        kept.root = std::move (builder.root);
    return kept;
}
} // namespace rsq::platform
