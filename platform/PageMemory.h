#pragma once

// Large blocks straight from the kernel, whose pages cost nothing until they are used. The kernel
// hands out such memory zero-filled and maps a page only when it is first written (or populated),
// so a block of megabytes that is mostly never written stays mostly absent from memory.

#include <cstddef>

namespace rsq::platform
{
// Zero-filled, page-aligned memory of at least `bytes`, none of it resident yet; null when the
// kernel refuses. Release it with releasePages and the same size.
void* reservePages (std::size_t bytes) noexcept;
void releasePages (void* block, std::size_t bytes) noexcept;

// Makes every page touching begin..begin + bytes resident and writable without changing a byte of
// it, so that the next write there does not wait for the kernel. Any thread may write the range
// meanwhile. False when the kernel cannot (older than Linux 5.14): the first write then maps each
// page as before.
bool populatePages (void* begin, std::size_t bytes) noexcept;

// How many bytes of the whole pages inside begin..begin + bytes are resident; for tests and
// measurements.
std::size_t residentBytes (const void* begin, std::size_t bytes);
} // namespace rsq::platform
