#include "rewrite.h"

#include <cstring>

namespace {

bool SeekTo(HANDLE file, DWORD offset) {
    LARGE_INTEGER to;
    to.QuadPart = offset;
    return SetFilePointerEx(file, to, nullptr, FILE_BEGIN) != FALSE;
}

// A short count is a failure too: a full disk gives one from a write that reports
// success.
bool WritePiece(HANDLE file, DWORD offset, const unsigned char* bytes, DWORD size) {
    DWORD written = 0;
    return SeekTo(file, offset) && WriteFile(file, bytes, size, &written, nullptr) && written == size;
}

// A write that failed outright is taken to have reached its whole range, though it
// may have reached none of it: a piece that cannot be written again may still hold
// its own bytes, and then it needs no restore. A copy-on-write volume that is full
// refuses the rewrite of a piece whose bytes never changed.
bool HoldsOriginal(HANDLE file, DWORD offset, const unsigned char* bytes, DWORD size) {
    if (!SeekTo(file, offset))
        return false;
    unsigned char back[4096];
    for (DWORD done = 0; done < size;) {
        const DWORD want = size - done < sizeof back ? size - done : sizeof back;
        DWORD got = 0;
        if (!ReadFile(file, back, want, &got, nullptr) || got != want ||
            memcmp(back, bytes + done, want) != 0)
            return false;
        done += want;
    }
    return true;
}

// The restore walks the range in pieces and goes on past a piece that fails: a
// piece the failed write never reached still holds its own bytes. A drive that
// failed once may take a piece at the next try (a share that comes back, space
// that a copy-on-write volume frees), so each piece is tried a few times. true when
// every piece holds its original bytes.
bool Restore(HANDLE file, const unsigned char* original, DWORD reached) {
    const DWORD kPiece = 0x10000;
    const int kTries = 3;
    bool whole = true;
    for (DWORD offset = 0; offset < reached; offset += kPiece) {
        const DWORD size = reached - offset < kPiece ? reached - offset : kPiece;
        const unsigned char* bytes = original + offset;
        bool restored = false;
        for (int attempt = 0; attempt < kTries && !restored; ++attempt)
            restored = WritePiece(file, offset, bytes, size) || HoldsOriginal(file, offset, bytes, size);
        whole = whole && restored;
    }
    return whole;
}

} // namespace

Rewrite RewriteInPlace(HANDLE file, const unsigned char* original, DWORD originalSize,
                       const unsigned char* text, DWORD writeSize, DWORD keepSize) {
    if (keepSize > writeSize || !SeekTo(file, 0))
        return Rewrite::kRestored;
    DWORD written = 0;
    const BOOL wrote = WriteFile(file, text, writeSize, &written, nullptr);
    // SetEndOfFile cuts at the file pointer, which the write left at its end.
    if (wrote && written == writeSize && (keepSize == writeSize || SeekTo(file, keepSize)) &&
        SetEndOfFile(file))
        return Rewrite::kSlimmed;

    // A write that failed outright may still have reached any byte it was given;
    // one that came back short reached exactly what it reports.
    const DWORD reached = wrote ? written : writeSize;
    // SetEndOfFile fails only before it cuts: the original length still stands.
    return Restore(file, original, reached < originalSize ? reached : originalSize)
               ? Rewrite::kRestored
               : Rewrite::kRestoreIncomplete;
}
