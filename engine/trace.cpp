#include "base_func.h"

#include <strsafe.h>

#include <cstdarg>

void CBaseFunc::Trace(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    // A longer message is cut; the line always ends with a NUL.
    StringCchVPrintfA(line, sizeof line, format, args);
    va_end(args);
    OutputDebugStringA(line);
}
