// Holds Wine's desktop open for a whole test run. The desktop process starts with
// the first program that needs it and keeps that program's output open for as
// long as it lives; started from here, it holds nothing a test waits on, and no
// test has to pay for starting it again.
#include <windows.h>

#include <cstdio>

int main() {
    if (!GetDesktopWindow())
        return 1;
    // The caller waits for this before it lets a test make a window.
    std::puts("ready");
    std::fflush(stdout);
    Sleep(INFINITE);
    return 0;
}
