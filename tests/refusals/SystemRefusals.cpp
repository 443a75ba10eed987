#include "SystemRefusals.h"

#include <dlfcn.h>
#include <expat.h>
#include <pthread.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <utility>

namespace rsq::test::refusals
{
namespace
{
std::atomic<int> firstRefused { 0 }, lastRefused { 0 };
std::atomic<int> startsSeen { 0 }, startsRefused { 0 };
std::atomic<bool> newThreadsRefuseMemory { false }, startsWaitForRefusal { false };

thread_local bool threadRefusesMemory = false;
// Set once this thread has been refused an allocation or has ended, when its creator waits for that.
thread_local std::atomic<bool>* reportRefusalTo = nullptr;
thread_local int allocationsUntilRefusal = 0; // 0: none planned
thread_local bool refusedHere = false;
thread_local long allocationsHere = 0;

std::atomic<long> parserAllocationsUntilRefusal { 0 }; // 0: none planned
std::atomic<bool> parserRefused { false };
std::atomic<long> parserAllocations { 0 };

using PthreadCreate = int (*) (pthread_t*, const pthread_attr_t*, void* (*) (void*), void*);

PthreadCreate systemPthreadCreate()
{
    static const auto next = reinterpret_cast<PthreadCreate> (dlsym (RTLD_NEXT, "pthread_create"));
    return next;
}

struct RefusingStart
{
    void* (*start) (void*);
    void* arg;
    std::atomic<bool>* refused;
};

void reportRefusal()
{
    if (auto* flag = std::exchange (reportRefusalTo, nullptr))
        flag->store (true);
}

void* startRefusingMemory (void* raw)
{
    const auto plan = *static_cast<RefusingStart*> (raw);
    std::free (raw);
    threadRefusesMemory = true;
    reportRefusalTo = plan.refused;
    auto* result = plan.start (plan.arg);
    reportRefusal();
    return result;
}

bool refuseThisAllocation()
{
    ++allocationsHere;
    if (threadRefusesMemory)
    {
        reportRefusal();
        return true;
    }
    if (allocationsUntilRefusal > 0 && --allocationsUntilRefusal == 0)
    {
        refusedHere = true;
        return true;
    }
    return false;
}

bool refuseThisParserAllocation()
{
    ++parserAllocations;
    // Several parsers may run at once: only the thread that takes the count to 0 is refused.
    if (parserAllocationsUntilRefusal.load() <= 0 || parserAllocationsUntilRefusal.fetch_sub (1) != 1)
        return false;
    parserRefused = true;
    return true;
}

void* XMLCALL parserMalloc (std::size_t size) { return refuseThisParserAllocation() ? nullptr : std::malloc (size); }
void* XMLCALL parserRealloc (void* p, std::size_t size) { return refuseThisParserAllocation() ? nullptr : std::realloc (p, size); }
void XMLCALL parserFree (void* p) { std::free (p); }
const XML_Memory_Handling_Suite parserMemory { parserMalloc, parserRealloc, parserFree };
} // namespace

void refuseThreadStarts (int first, int last)
{
    startsSeen = 0;
    startsRefused = 0;
    lastRefused = last;
    firstRefused = first;
}

void allowThreadStarts() { firstRefused = 0; }
int threadStartsSeen() { return startsSeen.load(); }
int threadStartsRefused() { return startsRefused.load(); }

void refuseAllocationsOnNewThreads (bool waitForEachRefusal)
{
    startsWaitForRefusal = waitForEachRefusal;
    newThreadsRefuseMemory = true;
}

void allowAllocationsOnNewThreads() { newThreadsRefuseMemory = false; }

void refuseAllocationOnThisThread (int count)
{
    refusedHere = false;
    allocationsUntilRefusal = count;
}

void allowAllocationsOnThisThread() { allocationsUntilRefusal = 0; }
bool allocationRefusedOnThisThread() { return refusedHere; }
long allocationsOnThisThread() { return allocationsHere; }

void refuseXmlParserAllocation (long count)
{
    parserRefused = false;
    parserAllocationsUntilRefusal = count;
}

void allowXmlParserAllocations() { parserAllocationsUntilRefusal = 0; }
bool xmlParserAllocationRefused() { return parserRefused.load(); }
long xmlParserAllocations() { return parserAllocations.load(); }
} // namespace rsq::test::refusals

using namespace rsq::test::refusals;

extern "C" __attribute__ ((visibility ("default"))) int pthread_create (pthread_t* thread, const pthread_attr_t* attributes,
                                                                        void* (*start) (void*), void* arg) noexcept
{
    const int number = ++startsSeen;
    if (const int first = firstRefused.load(); first > 0 && number >= first && number <= lastRefused.load())
    {
        ++startsRefused;
        return EAGAIN;
    }
    if (newThreadsRefuseMemory.load())
    {
        auto* plan = static_cast<RefusingStart*> (std::malloc (sizeof (RefusingStart)));
        if (plan == nullptr)
            return EAGAIN;
        std::atomic<bool> refused { false };
        const bool wait = startsWaitForRefusal.load();
        *plan = { start, arg, wait ? &refused : nullptr };
        const int result = systemPthreadCreate() (thread, attributes, startRefusingMemory, plan);
        if (result != 0)
            std::free (plan);
        else if (wait)
            while (! refused.load())
                sched_yield();
        return result;
    }
    return systemPthreadCreate() (thread, attributes, start, arg);
}

// Every parser in the process, the plug-in's included, is made here.
extern "C" __attribute__ ((visibility ("default"))) XML_Parser XMLCALL XML_ParserCreate (const XML_Char* encoding)
{
    return XML_ParserCreate_MM (encoding, &parserMemory, nullptr);
}

void* operator new (std::size_t size)
{
    if (refuseThisAllocation())
        throw std::bad_alloc();
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size) { return operator new (size); }

// Every form that frees through operator delete allocates here, so each block is freed by the
// allocator that made it.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    return refuseThisAllocation() ? nullptr : std::malloc (size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, const std::nothrow_t& nothrow) noexcept { return operator new (size, nothrow); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

// The aligned forms (an over-aligned processor or voice): refused alike, and freed by the same
// allocator.
void* operator new (std::size_t size, std::align_val_t alignment)
{
    if (refuseThisAllocation())
        throw std::bad_alloc();
    const auto align = std::max (sizeof (void*), (std::size_t) alignment);
    void* p = nullptr;
    if (posix_memalign (&p, align, size == 0 ? 1 : size) != 0)
        throw std::bad_alloc();
    return p;
}

void* operator new[] (std::size_t size, std::align_val_t alignment) { return operator new (size, alignment); }

void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try
    {
        return operator new (size, alignment);
    }
    catch (...)
    {
        return nullptr;
    }
}

void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t& nothrow) noexcept
{
    return operator new (size, alignment, nothrow);
}

void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }
