#include "rewrite.h"

namespace {

bool SeekTo(HANDLE file, DWORD offset) {
    LARGE_INTEGER to;
    to.QuadPart = offset;
    return SetFilePointerEx(file, to, nullptr, FILE_BEGIN) != FALSE;
}

// The restore walks the range in pieces and goes on past a piece that fails: a
// piece the failed write never reached still holds its own bytes.
void Restore(HANDLE file, const unsigned char* original, DWORD reached) {
    const DWORD kPiece = 0x10000;
    for (DWORD offset = 0; offset < reached; offset += kPiece) {
        const DWORD size = reached - offset < kPiece ? reached - offset : kPiece;
        DWORD written = 0;
        if (SeekTo(file, offset))
            WriteFile(file, original + offset, size, &written, nullptr);
    }
}

} // namespace

bool RewriteInPlace(HANDLE file, const unsigned char* original, DWORD originalSize, const unsigned char* text,
                    DWORD writeSize, DWORD keepSize) {
    if (keepSize > writeSize || !SeekTo(file, 0))
        return false;
    DWORD written = 0;
    const BOOL wrote = WriteFile(file, text, writeSize, &written, nullptr);
    // SetEndOfFile cuts at the file pointer, which the write left at its end.
    if (wrote && written == writeSize && (keepSize == writeSize || SeekTo(file, keepSize)) &&
        SetEndOfFile(file))
        return true;

    // A write that failed outright may still have reached any byte it was given;
    // one that came back short reached exactly what it reports.
    const DWORD reached = wrote ? written : writeSize;
    Restore(file, original, reached < originalSize ? reached : originalSize);
    // SetEndOfFile fails only before it cuts: the original length still stands.
    return false;
}
