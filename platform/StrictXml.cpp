#include "platform/StrictXml.h"

#include "platform/XmlControlCharRefs.h"

#include <expat.h>

#include <climits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rsq::platform
{
namespace
{
// Builds the element tree from the parser's events. Children wait in a list until their parent
// closes and are then put in front one by one, last first: appending one at a time would walk the
// parent's list of children each time.
class TreeBuilder
{
public:
    TreeBuilder (XML_Parser parserToUse, int elementLimitToUse) : parser (parserToUse), elementsLeft (elementLimitToUse)
    {
        XML_SetUserData (parser, this);
        XML_SetElementHandler (parser, &TreeBuilder::onStart, &TreeBuilder::onEnd);
        XML_SetCharacterDataHandler (parser, &TreeBuilder::onText);
        XML_SetProcessingInstructionHandler (parser, &TreeBuilder::onInstruction);
        XML_SetStartDoctypeDeclHandler (parser, &TreeBuilder::onDoctype);
        XML_SetXmlDeclHandler (parser, &TreeBuilder::onDeclaration);
        XML_SetParamEntityParsing (parser, XML_PARAM_ENTITY_PARSING_NEVER);
    }

    std::unique_ptr<juce::XmlElement> build (const char* bytes, int size)
    {
        if (XML_Parse (parser, bytes, size, XML_TRUE) != XML_STATUS_OK || refused || ! open.empty())
            return {};
        return std::move (root);
    }

private:
    struct OpenElement
    {
        std::unique_ptr<juce::XmlElement> element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
    };

    XML_Parser parser;
    int elementsLeft;
    // Once set, no handler touches the tree again: the parser may still report the end of an
    // element whose start was refused.
    bool refused = false;
    std::vector<OpenElement> open;
    std::unique_ptr<juce::XmlElement> root;
    std::string text; // character data since the last tag, in UTF-8
    // Every name seen so far: most names repeat on every row, and the pool lookup costs a lock.
    struct NameHash
    {
        using is_transparent = void;
        std::size_t operator() (std::string_view name) const { return std::hash<std::string_view>() (name); }
    };
    std::unordered_map<std::string, juce::Identifier, NameHash, std::equal_to<>> names;

    // The name as an identifier, or null once the document has used too many distinct names.
    const juce::Identifier* identifierFor (const XML_Char* name)
    {
        const std::string_view key (name);
        if (const auto found = names.find (key); found != names.end())
            return &found->second;
        if ((int) names.size() >= xmlNameLimit)
            return nullptr;
        return &names.emplace (std::string (key), juce::Identifier (juce::String::fromUTF8 (name, (int) key.size()))).first->second;
    }

    static TreeBuilder& of (void* userData) { return *static_cast<TreeBuilder*> (userData); }

    void refuse()
    {
        refused = true;
        XML_StopParser (parser, XML_FALSE);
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

    static void XMLCALL onStart (void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        auto& self = of (userData);
        if (self.refused)
            return;
        self.flushText();

        int count = 0;
        while (attributes[2 * count] != nullptr)
            ++count;
        if ((int) self.open.size() >= xmlDepthLimit || count > xmlAttributeLimit || --self.elementsLeft < 0)
            return self.refuse();

        const auto* tag = self.identifierFor (name);
        if (tag == nullptr)
            return self.refuse();
        auto element = std::make_unique<juce::XmlElement> (*tag);
        for (int i = 0; i < count; ++i)
        {
            const auto* attribute = self.identifierFor (attributes[2 * i]);
            if (attribute == nullptr)
                return self.refuse();
            element->setAttribute (*attribute, juce::String::fromUTF8 (attributes[2 * i + 1]));
        }
        self.open.push_back ({ std::move (element), {} });
    }

    static void XMLCALL onEnd (void* userData, const XML_Char*)
    {
        auto& self = of (userData);
        if (self.refused || self.open.empty())
            return;
        self.flushText();

        auto closing = std::move (self.open.back());
        self.open.pop_back();
        for (auto child = closing.children.rbegin(); child != closing.children.rend(); ++child)
            closing.element->prependChildElement (child->release());

        if (self.open.empty())
            self.root = std::move (closing.element);
        else
            self.open.back().children.push_back (std::move (closing.element));
    }

    static void XMLCALL onText (void* userData, const XML_Char* bytes, int length)
    {
        auto& self = of (userData);
        if (! self.refused)
            self.text.append (bytes, (std::size_t) length);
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
} // namespace

std::unique_ptr<juce::XmlElement> parseStrictXml (const void* data, std::size_t sizeInBytes, int elementLimit)
{
    if (data == nullptr || sizeInBytes == 0 || sizeInBytes > (std::size_t) INT_MAX)
        return {};

    const std::unique_ptr<XML_ParserStruct, ParserDeleter> parser (XML_ParserCreate (nullptr));
    if (parser == nullptr)
        return {};

    // Files and host projects of the previous release may hold references to control characters.
    const auto cleaned = withoutControlCharRefs (data, sizeInBytes);
    TreeBuilder builder (parser.get(), elementLimit);
    if (cleaned.has_value())
        return builder.build (cleaned->data(), (int) cleaned->size());
    return builder.build (static_cast<const char*> (data), (int) sizeInBytes);
}
} // namespace rsq::platform
