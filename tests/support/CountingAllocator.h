#pragma once

// Programs that link the counting allocator replace the global allocation functions with ones
// that count every call, so a test can prove that a stretch of audio code allocates nothing.

namespace rsq::test
{
// Heap allocations made through operator new by this program so far.
long allocationCount() noexcept;
} // namespace rsq::test
