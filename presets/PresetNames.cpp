#include "presets/PresetNames.h"

#include "presets/NameCharacterRanges.h"
#include "presets/PresetsRoot.h"

#include <algorithm>
#include <iterator>

namespace rsq::presets
{
namespace
{
constexpr auto asciiStemCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 _-";
constexpr int stemCharacterLimit = 96;

bool isAsciiLetterOrDigit (juce::juce_wchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// 'L', 'M' or 'N' for a character beyond ASCII that names keep, else 0.
char nameCategoryOf (juce::juce_wchar c)
{
    const auto code = (char32_t) c;
    const auto* end = std::end (nameCharacterRanges);
    const auto* range = std::lower_bound (std::begin (nameCharacterRanges), end, code,
                                          [] (const CodePointRange& r, char32_t value) { return r.last < value; });
    return range != end && range->first <= code ? range->category : 0;
}

// The steps both stem rules take once the characters are chosen.
juce::String finishStem (const juce::String& kept)
{
    auto stem = kept.replaceCharacter (' ', '_');
    while (stem.contains ("__"))
        stem = stem.replace ("__", "_");
    if (stem.isEmpty())
        stem = "Untitled";
    return stem.substring (0, stemCharacterLimit);
}

juce::String cutToUtf8Bytes (const juce::String& text, int byteLimit)
{
    int bytes = 0, characters = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++characters)
    {
        bytes += (int) juce::CharPointer_UTF8::getBytesRequiredFor (p.getAndAdvance());
        if (bytes > byteLimit)
            return text.substring (0, characters);
    }
    return text;
}
} // namespace

juce::String currentTimestamp() { return juce::Time::getCurrentTime().toISO8601 (true); }

juce::String timestampDigits (const juce::String& timestamp) { return timestamp.retainCharacters ("0123456789T"); }

juce::String timestampDigits() { return timestampDigits (currentTimestamp()); }

juce::String asciiPresetStem (const juce::String& name) { return finishStem (name.trim().retainCharacters (asciiStemCharacters)); }

juce::String sanitisePresetName (const juce::String& name)
{
    const auto trimmed = name.trim();
    juce::String kept;
    kept.preallocateBytes (trimmed.getNumBytesAsUTF8());
    // A mark whose character was dropped ("\u2764\uFE0F", a heart as an emoji) would otherwise land
    // on whatever precedes it, or make a stem of nothing visible.
    bool markable = false;
    for (auto p = trimmed.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        bool keep = false;
        if (c < 0x80)
        {
            keep = juce::CharPointer_ASCII (asciiStemCharacters).indexOf (c) >= 0;
            markable = isAsciiLetterOrDigit (c);
        }
        else
        {
            const auto category = nameCategoryOf (c);
            keep = category == 'L' || category == 'N' || (category == 'M' && markable);
            markable = keep;
        }
        if (keep)
            kept += c;
    }
    return cutToUtf8Bytes (finishStem (kept), presetStemByteLimit);
}

juce::File presetFileForName (const juce::File& folder, const juce::String& name)
{
    return childOf (folder, sanitisePresetName (name) + presetFileExtension);
}

juce::File asciiPresetFileForName (const juce::File& folder, const juce::String& name)
{
    return childOf (folder, asciiPresetStem (name) + presetFileExtension);
}

juce::File deletedFileFor (const juce::File& storeFolder, const juce::File& file, const juce::String& extension)
{
    if (storeFolder == juce::File())
        return {};

    // Two removals within one millisecond would share a name; the later one gets " (2)" and so on
    // rather than replacing the earlier.
    const auto deleted = storeFolder.getParentDirectory().getChildFile ("Deleted");
    const auto stem = file.getFileNameWithoutExtension() + "_" + timestampDigits();
    const auto target = deleted.getChildFile (stem + extension);
    return target.exists() ? deleted.getNonexistentChildFile (stem, extension, true) : target;
}
} // namespace rsq::presets
