#pragma once

#include <juce_core/juce_core.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

namespace rsq::presets
{
// Parameter ids ordered by code point, case-sensitively: upper-case letters sort before "_", and
// "_" before lower-case letters, so "filter2_cutoff" < "filter_type" < "fx1_type".
struct ParameterIdOrder
{
    bool operator() (const juce::String& a, const juce::String& b) const noexcept { return a.compare (b) < 0; }
};

// Parameter id -> plain value in the parameter's own units (a choice holds its index, a bool 1 or 0).
// Nothing is clamped until the preset is applied, and ids outside the parameter table are kept.
//
// An ordered map with the std::map interface the stores and recipes use, whose copies share their
// entries until one of them is written: every instance of the plug-in holds the same preset
// library, and a full map is six hundred nodes, so a copy that is only read must cost nothing.
// Anything that can write (operator[], a mutable iterator, insert, erase) first takes a private
// copy when the entries are shared; reading a const map never does. Like any value, one map is not
// for two threads at once; copies of it are.
class ParameterMap
{
public:
    using Entries = std::map<juce::String, float, ParameterIdOrder>;
    using key_type = Entries::key_type;
    using mapped_type = Entries::mapped_type;
    using value_type = Entries::value_type;
    using size_type = Entries::size_type;
    using iterator = Entries::iterator;
    using const_iterator = Entries::const_iterator;

    ParameterMap() = default;
    ParameterMap (std::initializer_list<value_type> values) { writable().insert (values); }

    // Reading: never copies.
    const_iterator begin() const noexcept { return entries().begin(); }
    const_iterator end() const noexcept { return entries().end(); }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }
    const_iterator find (const juce::String& id) const { return entries().find (id); }
    size_type count (const juce::String& id) const { return entries().count (id); }
    const float& at (const juce::String& id) const { return entries().at (id); }
    size_type size() const noexcept { return entries().size(); }
    bool empty() const noexcept { return entries().empty(); }

    // Writing: takes a private copy first while the entries are shared.
    iterator begin() { return writable().begin(); }
    iterator end() { return writable().end(); }
    iterator find (const juce::String& id) { return writable().find (id); }
    float& at (const juce::String& id) { return writable().at (id); }
    float& operator[] (const juce::String& id) { return writable()[id]; }
    std::pair<iterator, bool> insert (const value_type& entry) { return writable().insert (entry); }
    template <typename Value>
    std::pair<iterator, bool> insert_or_assign (const juce::String& id, Value&& value)
    {
        return writable().insert_or_assign (id, std::forward<Value> (value));
    }
    size_type erase (const juce::String& id) { return writable().erase (id); }

    // Sets id to value with one lookup; a map sharing its entries keeps sharing them when it holds
    // that very value already (the same bits), since writing it would only cost a private copy.
    void set (const juce::String& id, float value)
    {
        if (shared != nullptr && shared->getReferenceCount() > 1)
            if (const auto found = shared->entries.find (id);
                found != shared->entries.end() && std::bit_cast<std::uint32_t> (found->second) == std::bit_cast<std::uint32_t> (value))
                return;
        writable()[id] = value;
    }
    void clear() noexcept { shared = nullptr; }

    // Whether both maps share one set of entries (a copy not written since).
    bool sharesEntriesWith (const ParameterMap& other) const noexcept { return shared == other.shared; }

    friend bool operator== (const ParameterMap& a, const ParameterMap& b)
    {
        return a.shared == b.shared || a.entries() == b.entries();
    }
    friend bool operator!= (const ParameterMap& a, const ParameterMap& b) { return ! (a == b); }

private:
    // JUCE's reference count orders the last reader's release before the writer's check, so a
    // writer that finds itself the only holder may change the entries in place.
    struct Shared : juce::ReferenceCountedObject
    {
        Shared() = default;
        explicit Shared (const Entries& from) : entries (from) {}
        Entries entries;
    };
    juce::ReferenceCountedObjectPtr<Shared> shared;

    static const Entries& noEntries()
    {
        static const Entries empty;
        return empty;
    }

    const Entries& entries() const noexcept { return shared != nullptr ? shared->entries : noEntries(); }

    Entries& writable()
    {
        if (shared == nullptr)
            shared = new Shared();
        else if (shared->getReferenceCount() > 1)
            shared = new Shared (shared->entries);
        return shared->entries;
    }
};
} // namespace rsq::presets
