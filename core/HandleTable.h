#pragma once

#include <cstddef>
#include <unordered_map>
#include <utility>

// Entries under integer handles that are never reused: handles count up from 0 for the whole
// run, so a stale handle can never reach a newer entry. Erasing gives the entry's memory back,
// so a program that makes and deletes objects for hours (a level reloaded with F4 again and
// again) holds only the entries alive, not one for every handle it ever handed out.
template <typename T> class HandleTable {
public:
    // Stores the value under the next handle and returns that handle.
    unsigned add(T value) {
        entries.emplace(next, std::move(value));
        return next++;
    }
    // The entry under `handle`; null for a handle never handed out, erased, or negative.
    T* find(long long handle) {
        if (handle < 0) return nullptr;
        auto it = entries.find(static_cast<unsigned>(handle));
        return it == entries.end() ? nullptr : &it->second;
    }
    const T* find(long long handle) const { return const_cast<HandleTable*>(this)->find(handle); }
    // True when there was an entry to erase.
    bool erase(long long handle) { return handle >= 0 && entries.erase(static_cast<unsigned>(handle)) > 0; }
    // How many handles were handed out so far: the next handle.
    unsigned handedOut() const { return next; }
    // How many entries are alive.
    std::size_t size() const { return entries.size(); }
    // The live entries as (handle, value) pairs, in no particular order.
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }

private:
    std::unordered_map<unsigned, T> entries;
    unsigned next = 0;
};
