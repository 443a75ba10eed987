#include "platform/RegularFileRead.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

namespace rsq::platform
{
namespace
{
// The kernel out of memory says nothing about the file: a caller must not take it for a bad one.
void throwIfOutOfMemory()
{
    if (errno == ENOMEM)
        throw std::bad_alloc();
}

struct ScopedDescriptor
{
    int fd = -1;
    ~ScopedDescriptor()
    {
        if (fd >= 0)
            ::close (fd);
    }
};
} // namespace

std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, std::size_t maxBytes)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return std::nullopt;

    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
    ScopedDescriptor descriptor { ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY) };
    if (descriptor.fd < 0)
    {
        throwIfOutOfMemory();
        return std::nullopt;
    }

    struct stat info {};
    if (::fstat (descriptor.fd, &info) != 0)
    {
        throwIfOutOfMemory();
        return std::nullopt;
    }
    if (! S_ISREG (info.st_mode) || info.st_size < 0
        || (std::size_t) info.st_size > maxBytes)
        return std::nullopt;

    // Read one byte past the limit so a file that grew since fstat is noticed rather than cut short.
    juce::MemoryBlock content ((size_t) info.st_size + 1);
    std::size_t filled = 0;
    for (;;)
    {
        if (filled == content.getSize())
        {
            if (filled > maxBytes)
                return std::nullopt;
            content.setSize (juce::jmin (maxBytes + 1, filled * 2 + 1));
        }

        const auto got = ::read (descriptor.fd, static_cast<char*> (content.getData()) + filled,
                                 content.getSize() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            throwIfOutOfMemory();
            return std::nullopt;
        }
        if (got == 0)
            break;
        filled += (std::size_t) got;
    }

    if (filled > maxBytes)
        return std::nullopt;
    content.setSize (filled);
    return content;
}
} // namespace rsq::platform
