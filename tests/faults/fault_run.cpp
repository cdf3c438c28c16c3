/*
 * Takes a folder's listing from the engine's own search and fixture paths from the environment.
 */
#include "fault_run.h"

#include <cstdlib>
#include <vector>

std::vector<std::string> ListingOrder(CSlimEngine& engine, const std::string& folder) {
    const int kSlots = 8192;
    std::vector<char> block(static_cast<size_t>(kSlots) * MAX_PATH);
    std::vector<char*> slots(kSlots);
    // Slots share one block, MAX_PATH bytes each: slot 2 starts at byte 520.
    for (int i = 0; i < kSlots; ++i)
        slots[i] = &block[static_cast<size_t>(i) * MAX_PATH];
    const int n = engine.SearchPath(folder.c_str(), slots.data(), kSlots);
    std::vector<std::string> order;
    for (int i = 0; i < n; ++i)
        order.push_back(slots[i]);
    return order;
}

std::string FixturePath(const char* variable) {
    const char* value = getenv(variable);
    // An unset variable gives null, which std::string cannot be built from.
    return value ? value : "";
}
