#pragma once

// What this test program's process is refused by the system, on the tests' say: thread starts and
// memory. The program defines pthread_create, the global operator new and XML_ParserCreate itself
// (and exports them),
// so the plug-in it loads and every library in the process start threads and allocate through here;
// nothing is refused until a test asks.

#include <climits>

namespace rsq::test::refusals
{
// Thread starts are numbered from 1 at each call; those numbered first to last are refused with
// EAGAIN, as a host's sandbox or the user's thread limit refuses them.
void refuseThreadStarts (int first, int last = INT_MAX);
void allowThreadStarts();
int threadStartsSeen();
int threadStartsRefused();

// Every allocation through operator new on a thread started from now on throws std::bad_alloc,
// until allowAllocationsOnNewThreads. With waitForEachRefusal, each start returns only once its
// thread has been refused an allocation or has ended, so the new thread surely meets a refusal
// before its creator goes on (a thread that neither allocates nor ends would hold its creator).
void refuseAllocationsOnNewThreads (bool waitForEachRefusal = false);
void allowAllocationsOnNewThreads();

// The count-th allocation through operator new on the calling thread from now on throws
// std::bad_alloc, once; allocationsRefused tells whether it has.
void refuseAllocationOnThisThread (int count);
void allowAllocationsOnThisThread();
bool allocationRefusedOnThisThread();
// Allocations through operator new on the calling thread since it started.
long allocationsOnThisThread();

// The XML parser (expat) takes its memory with malloc and realloc, never through operator new: the
// program makes every parser with memory functions of its own, so that the count-th allocation of
// any parser from now on, on whichever thread, fails as malloc fails, once.
void refuseXmlParserAllocation (long count);
void allowXmlParserAllocations();
bool xmlParserAllocationRefused();
// Allocations of every parser, on every thread, since the program started.
long xmlParserAllocations();
} // namespace rsq::test::refusals
