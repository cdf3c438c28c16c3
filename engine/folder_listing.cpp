#include "folder_listing.h"

#include "slim_buffers.h"

#include <cstdint>
#include <cstdlib>

void CFolderListing::FreeDeleter::operator()(void* p) const {
    free(p);
}

int CFolderListing::List(CBaseFunc& lister, const char* folder) {
    for (int slotCount = MAX_LIST; slotCount > 0 && slotCount <= 0x4000000; slotCount *= 2) {
        // One spare slot past the last, as the walk has always kept. Not cleared: the
        // walk reads only the slots that the listing wrote, and under Wine clearing a
        // fresh block costs more than listing a small folder.
        const size_t slots = static_cast<size_t>(slotCount);
        if (slots + 1 > SIZE_MAX / MAX_PATH)
            return -1;
        m_block.reset(static_cast<char*>(malloc((slots + 1) * MAX_PATH)));
        m_slots.reset(static_cast<char**>(malloc(slots * sizeof(char*))));
        m_facts.reset(static_cast<EntryFacts*>(malloc(slots * sizeof(EntryFacts))));
        if (!m_block || !m_slots || !m_facts)
            return -1;
        for (int i = 0; i < slotCount; ++i)
            m_slots.get()[i] = m_block.get() + static_cast<size_t>(i) * MAX_PATH;

        const int n = lister.SearchPath(folder, m_slots.get(), slotCount, m_facts.get());
        if (n >= 0)
            return n;
        if (GetLastError() != ERROR_MORE_DATA)
            return 0;
    }
    return -1;
}
