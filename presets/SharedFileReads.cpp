#include "presets/SharedFileReads.h"

#include "presets/ScanCache.h"

#include <memory>
#include <mutex>
#include <type_traits>

namespace rsq::presets
{
namespace
{
// One result per file path. A file's slot has a lock of its own, held while the file is read, so
// instances asking for it at once wait for the one read instead of reading it again, while other
// files are read beside it.
template <typename Result>
class SharedReads
{
public:
    template <typename Read>
    Result get (const juce::File& file, const std::optional<platform::FileIdentity>& identity, const Read& read)
    {
        if (! identity.has_value())
            return read (file);

        const auto slot = slotFor (file.getFullPathName());
        const std::lock_guard<std::mutex> lock (slot->mutex);
        if (slot->kept.has_value() && slot->identity == *identity)
            return *slot->kept;

        auto result = read (file);
        // A file changed while it was read may hold something else than what that identity named.
        if (platform::fileIdentity (file) == identity)
            keep (*slot, *identity, std::optional<Result> (result));
        return result;
    }

    // What another instance already read of this version of the file, without reading it.
    std::optional<Result> find (const juce::File& file, const std::optional<platform::FileIdentity>& identity)
    {
        if (! identity.has_value())
            return std::nullopt;
        std::shared_ptr<Slot> slot;
        {
            const std::lock_guard<std::mutex> lock (slotsLock);
            const auto found = slots.find (file.getFullPathName());
            if (found == slots.end())
                return std::nullopt;
            slot = found->second;
        }
        const std::lock_guard<std::mutex> lock (slot->mutex);
        if (slot->kept.has_value() && slot->identity == *identity)
            return slot->kept;
        return std::nullopt;
    }

    void put (const juce::String& path, const platform::FileIdentity& identity, Result result)
    {
        const auto slot = slotFor (path);
        const std::lock_guard<std::mutex> lock (slot->mutex);
        keep (*slot, identity, std::move (result));
    }

    void forgetGone (const juce::File& folder, const std::function<bool (const juce::String&)>& isStillThere)
    {
        const std::lock_guard<std::mutex> lock (slotsLock);
        for (auto it = slots.begin(); it != slots.end();)
        {
            if (juce::File (it->first).getParentDirectory() == folder && ! isStillThere (it->first))
                it = slots.erase (it);
            else
                ++it;
        }
    }

private:
    struct Slot
    {
        std::mutex mutex;
        platform::FileIdentity identity;
        std::optional<Result> kept;
    };

    std::mutex slotsLock;
    PathMap<std::shared_ptr<Slot>> slots;

    // A slot names a version of its file only together with the whole of what was read of it: the
    // copy, which may run out of memory, is made before anything in the slot changes, and moving
    // it in cannot fail.
    static_assert (std::is_nothrow_move_assignable_v<std::optional<Result>>);
    static void keep (Slot& slot, const platform::FileIdentity& identity, std::optional<Result> whole) noexcept
    {
        slot.kept = std::move (whole);
        slot.identity = identity;
    }

    std::shared_ptr<Slot> slotFor (const juce::String& path)
    {
        const std::lock_guard<std::mutex> lock (slotsLock);
        if (const auto found = slots.find (path); found != slots.end())
            return found->second;
        // Made before the map gives it a place, so that running out of memory never leaves the
        // map naming an empty slot.
        auto slot = std::make_shared<Slot>();
        slots.emplace (path, slot);
        return slot;
    }
};

SharedReads<UserPresetEntry>& userPresetReads()
{
    static SharedReads<UserPresetEntry> reads;
    return reads;
}

SharedReads<std::optional<BankRecord>>& bankReads()
{
    static SharedReads<std::optional<BankRecord>> reads;
    return reads;
}
} // namespace

UserPresetEntry sharedUserPresetRead (const juce::File& file, const std::optional<platform::FileIdentity>& identity,
                                      const std::function<UserPresetEntry (const juce::File&)>& read)
{
    return userPresetReads().get (file, identity, read);
}

std::optional<UserPresetEntry> findSharedUserPresetRead (const juce::File& file, const std::optional<platform::FileIdentity>& identity)
{
    return userPresetReads().find (file, identity);
}

std::optional<std::optional<BankRecord>> findSharedBankRead (const juce::File& file, const std::optional<platform::FileIdentity>& identity)
{
    return bankReads().find (file, identity);
}

std::optional<BankRecord> sharedBankRead (const juce::File& file, const std::optional<platform::FileIdentity>& identity,
                                          const std::function<std::optional<BankRecord> (const juce::File&)>& read)
{
    return bankReads().get (file, identity, read);
}

void shareWrittenBank (const BankRecord& bank, const platform::FileIdentity& identity)
{
    bankReads().put (bank.file.getFullPathName(), identity, bank);
}

void forgetSharedReadsOfFilesGone (const juce::File& folder, const std::function<bool (const juce::String& path)>& isStillThere)
{
    userPresetReads().forgetGone (folder, isStillThere);
    bankReads().forgetGone (folder, isStillThere);
}
} // namespace rsq::presets
