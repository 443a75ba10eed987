/*
 * Locates the editor's side files under the roaming application-data folder, reads them with a
 * byte cap, and turns their text into ratings, favourite indices or a folder path. Both parsers
 * split text with the same byte-level line splitter. A rating change rereads the ratings file,
 * merges the one change and rewrites the file atomically, so the result reflects the file at that
 * moment. No state is kept between calls: every path is resolved again and every read goes to
 * disk.
 */
#include "editor/BrowserSideFiles.h"

#include "platform/AppDataFolder.h"
#include "platform/AtomicFileWrite.h"
#include "platform/RegularFileRead.h"

#include <cstring>
#include <iterator>
#include <string>

namespace rsq::editor
{
namespace
{
// The cap is 64 KiB for the text of a single folder path.
constexpr std::size_t importFolderByteLimit = std::size_t { 64 } << 10;

// Without a base folder this gives nothing, and each caller then skips its read or write.
std::optional<juce::File> sideFile (const char* name)
{
    if (auto base = platform::roamingAppDataFolder())
        return base->getChildFile ("RuvonaSovelQel").getChildFile (name);
    return std::nullopt;
}

// Lines split at LF, CR or CR LF. Scanned as UTF-8 bytes: juce::String's replace and substring walk
// the text from its start each time, which is quadratic over a file of thousands of lines.
juce::StringArray splitLines (const juce::String& text)
{
    // The loop runs up to i == size, so a last line without a line end is still added. Empty text
    // gives one empty line, which both parsers skip. For "a\r\nb": at i = 1, "a" is added, the
    // '\n' is stepped over and start becomes 3; at i = 4, "b" is added.
    const std::string bytes = text.toStdString();
    juce::StringArray lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= bytes.size(); ++i)
    {
        if (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        lines.add (juce::String::fromUTF8 (bytes.data() + start, (int) (i - start)));
        if (i + 1 < bytes.size() && bytes[i] == '\r' && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    return lines;
}
} // namespace

std::optional<juce::File> browserRatingsFile() { return sideFile ("browser-favorite-ratings.txt"); }
std::optional<juce::File> factoryFavouritesFile() { return sideFile ("factory-favorites.txt"); }
std::optional<juce::File> lastBankImportDirectoryFile() { return sideFile ("last-bank-import-directory.txt"); }

std::optional<juce::String> readSideFile (const juce::File& file, std::size_t maxBytes)
{
    const auto bytes = platform::readRegularFile (file, maxBytes);
    if (! bytes.has_value())
        return std::nullopt;
    return juce::String::createStringFromData (bytes->getData(), (int) bytes->getSize());
}

juce::File lastBankImportDirectory()
{
    const auto file = lastBankImportDirectoryFile();
    if (! file.has_value())
        return {};

    // A stored path is used only when it is absolute and names an existing folder.
    if (const auto text = readSideFile (*file, importFolderByteLimit))
    {
        const auto path = text->trim();
        if (juce::File::isAbsolutePath (path) && juce::File (path).isDirectory())
            return juce::File (path);
    }
    const auto desktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
    return desktop.isDirectory() ? desktop : juce::File();
}

void saveLastBankImportDirectory (const juce::File& folder)
{
    const auto file = lastBankImportDirectoryFile();
    // The parent folder is created first; if it cannot be made, nothing is written.
    if (! file.has_value() || ! folder.isDirectory() || ! file->getParentDirectory().createDirectory().wasOk())
        return;
    platform::writeTextAtomically (*file, folder.getFullPathName(), "\n");
}

RatingMap parseRatings (const juce::String& text)
{
    RatingMap ratings;
    for (const auto& rawLine : splitLines (text))
    {
        const auto line = rawLine.trim();
        const int equals = line.indexOfChar ('=');
        // A line with no '=' or starting with '=' is skipped.
        if (equals <= 0)
            continue;
        const auto key = line.substring (0, equals).trim();
        // A value that is not a number reads as 0 and is skipped below. "k=9" is stored as 5.
        const int rating = juce::jlimit (0, 5, line.substring (equals + 1).trim().getIntValue());
        if (key.isEmpty() || rating <= 0)
            continue;
        // The program writes keys in order: appending at the end then costs one comparison, made on
        // the UTF-8 bytes, whose order is the code-point order juce::String's comparison uses.
        if (ratings.empty() || std::strcmp (std::prev (ratings.end())->first.toRawUTF8(), key.toRawUTF8()) < 0)
            ratings.emplace_hint (ratings.end(), key, rating);
        else
            ratings[key] = rating;
    }
    return ratings;
}

juce::String formatRatings (const RatingMap& ratings)
{
    // A stream rather than appending to one string, which copies the whole text at every line.
    juce::MemoryOutputStream text;
    // Entries of 0 or less are left out and larger ones are capped, so the output parses back to
    // the same map.
    for (const auto& [key, rating] : ratings)
        if (rating > 0)
            text << key << "=" << juce::jmin (rating, 5) << "\n";
    return text.toString();
}

juce::Array<int> parseFactoryFavourites (const juce::String& text)
{
    juce::Array<int> indices;
    for (const auto& rawLine : splitLines (text))
        if (const auto line = rawLine.trim(); line.isNotEmpty())
            indices.addIfNotAlreadyThere (line.getIntValue());
    return indices;
}

StoredRating storeRating (const juce::File& file, const RatingMap& current, const juce::String& key, int rating)
{
    // The lambda takes the map by value, so `current` is never changed; the lambda works on a copy
    // or on the moved map read from the file.
    const auto apply = [&key, rating] (RatingMap ratings)
    {
        if (rating > 0)
            ratings[key] = juce::jmin (rating, 5);
        else
            ratings.erase (key);
        return ratings;
    };

    RatingMap stored;
    // A file that does not exist starts from an empty map, so the merged result then holds only
    // this key.
    if (file.exists())
    {
        const auto text = readSideFile (file, ratingsByteLimit);
        if (! text.has_value())
            return { apply (current), false }; // overwriting it would lose every rating it holds
        stored = parseRatings (*text);
    }

    auto merged = apply (std::move (stored));
    // The && stops at a failed folder creation, so no write is tried then, and `written` stays
    // false.
    const bool written = file.getParentDirectory().createDirectory().wasOk()
                         && platform::writeTextAtomically (file, formatRatings (merged), "\r\n");
    return { std::move (merged), written };
}
} // namespace rsq::editor
