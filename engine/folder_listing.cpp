#include "folder_listing.h"

#include "base_func.h"
#include "slim_buffers.h"

#include <cstdlib>

void CFolderListing::FreeDeleter::operator()(void* p) const {
    free(p);
}

int CFolderListing::List(CBaseFunc& lister, const char* folder) {
    for (int slotCount = MAX_LIST; slotCount > 0 && slotCount <= 0x4000000; slotCount *= 2) {
        // One spare slot past the last, as the walk has always kept.
        m_block.reset(static_cast<char*>(calloc(static_cast<size_t>(slotCount) + 1, MAX_PATH)));
        m_slots.reset(static_cast<char**>(calloc(static_cast<size_t>(slotCount), sizeof(char*))));
        if (!m_block || !m_slots)
            return -1;
        for (int i = 0; i < slotCount; ++i)
            m_slots.get()[i] = m_block.get() + static_cast<size_t>(i) * MAX_PATH;

        const int n = lister.SearchPath(folder, m_slots.get(), slotCount);
        if (n >= 0)
            return n;
        if (GetLastError() != ERROR_MORE_DATA)
            return 0;
    }
    return -1;
}
