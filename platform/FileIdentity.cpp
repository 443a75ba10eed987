/*
 * Turns the stat record of the path, links followed, into a FileIdentity, or nothing for an empty
 * path or a failed stat.
 */
#include "platform/FileIdentity.h"

#include <sys/stat.h>

namespace rsq::platform
{
std::optional<FileIdentity> fileIdentity (const juce::File& file)
{
    const auto path = file.getFullPathName();
    struct stat info {};
    if (path.isEmpty() || ::stat (path.toRawUTF8(), &info) != 0)
        return std::nullopt;

    // Seconds are widened to 64 bits before scaling, so multiplying them by a billion cannot
    // overflow a narrower time_t.
    const auto nanoseconds = [] (const timespec& t) { return (std::int64_t) t.tv_sec * 1000000000 + t.tv_nsec; };
    return FileIdentity { (std::uint64_t) info.st_dev, (std::uint64_t) info.st_ino, (std::int64_t) info.st_size,
                          nanoseconds (info.st_mtim), nanoseconds (info.st_ctim) };
}
} // namespace rsq::platform
