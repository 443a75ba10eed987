#pragma once

// The editor's own files beside the preset folders: the browser's ratings, the read-only list of
// favourite factory presets and the folder the bank import chooser opened last. They live in
// "RuvonaSovelQel" under the roaming application-data folder; when that folder cannot be found none
// of them is read or written (the path would otherwise be relative to the working directory).

#include <juce_core/juce_core.h>

#include <cstddef>
#include <map>
#include <optional>

namespace rsq::editor
{
using RatingMap = std::map<juce::String, int>;

// Read caps, far above what the program writes: a rating line is under a hundred bytes.
inline constexpr std::size_t ratingsByteLimit = std::size_t { 8 } << 20;
inline constexpr std::size_t favouritesByteLimit = std::size_t { 1 } << 20;

std::optional<juce::File> browserRatingsFile();
std::optional<juce::File> factoryFavouritesFile();
std::optional<juce::File> lastBankImportDirectoryFile();

// The stored import folder when it still exists, else the Desktop when it exists, else an empty
// path (the chooser's own default).
juce::File lastBankImportDirectory();
// Stores the folder's full path; only an existing folder is stored.
void saveLastBankImportDirectory (const juce::File& folder);

// A side file's text, or nothing when it is missing, not a regular file, too large or unreadable.
std::optional<juce::String> readSideFile (const juce::File& file, std::size_t maxBytes);

// Lines "key=rating" split at LF, CR or CR LF; keys trimmed, ratings clamped to 0..5, empty keys and
// zero ratings skipped, a later line for a key replacing an earlier one.
RatingMap parseRatings (const juce::String& text);
// One "key=rating" line per positive rating in key order, every line ended by "\n".
juce::String formatRatings (const RatingMap& ratings);
// One index per non-empty line, each index once, in the order first seen.
juce::Array<int> parseFactoryFavourites (const juce::String& text);

struct StoredRating
{
    RatingMap ratings;    // what the window holds from now on
    bool written = false; // whether the file holds them too; if not, they last until the program ends
};

// Sets (rating above 0) or erases (0 or less) one key in the ratings file, merged into what the file
// holds now rather than what this window read earlier, so ratings other windows set since are kept.
// The file is replaced atomically, CR LF line ends. Gives the merged ratings. A file that exists but
// cannot be read is left alone and the change applies to `current` only; a file that cannot be
// written keeps what it held and the merged ratings are given all the same.
StoredRating storeRating (const juce::File& file, const RatingMap& current, const juce::String& key, int rating);
} // namespace rsq::editor
