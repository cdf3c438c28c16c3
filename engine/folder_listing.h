#pragma once

#include "base_func.h"

#include <memory>

// The listing of one folder visit in one heap block of path slots, held until the
// visit ends. A folder that holds more than MAX_LIST entries is listed again into
// a larger block, so that no entry is left out.
class CFolderListing {
public:
    // The number of listed paths; 0 for an empty or unlistable folder; -1 when no
    // block could be had.
    int List(CBaseFunc& lister, const char* folder);
    const char* Path(int i) const { return m_slots.get()[i]; }
    const EntryFacts& Facts(int i) const { return m_facts.get()[i]; }

private:
    struct FreeDeleter {
        void operator()(void* p) const;
    };
    std::unique_ptr<char, FreeDeleter> m_block;
    std::unique_ptr<char*, FreeDeleter> m_slots;
    std::unique_ptr<EntryFacts, FreeDeleter> m_facts;
};
