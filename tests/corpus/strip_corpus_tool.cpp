// Strips a list of files in one process, so that thousands of them cost one Wine
// start. Each line of the list is "source<TAB>destination"; the destination gets
// what the engine's transform makes of the source, which must slim to itself again.
#include "engine/core/source_text.h"
#include "engine/strip_comments.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool ReadAll(const char* path, std::vector<unsigned char>& data) {
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return false;
    data.clear();
    unsigned char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        data.insert(data.end(), chunk, chunk + got);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool WriteAll(const char* path, const unsigned char* data, size_t size) {
    FILE* f = std::fopen(path, "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: strip_corpus_tool LIST\n");
        return 2;
    }
    FILE* list = std::fopen(argv[1], "r");
    if (!list) {
        std::fprintf(stderr, "strip_corpus_tool: cannot open %s\n", argv[1]);
        return 2;
    }
    std::vector<unsigned char> in, out, again;
    char line[8192];
    int files = 0, failures = 0, plain = 0;
    while (std::fgets(line, sizeof line, list)) {
        line[std::strcspn(line, "\r\n")] = 0;
        char* tab = std::strchr(line, '\t');
        if (!tab)
            continue;
        *tab = 0;
        const char* source = line;
        const char* dest = tab + 1;
        if (!ReadAll(source, in)) {
            std::fprintf(stderr, "strip_corpus_tool: cannot read %s\n", source);
            ++failures;
            continue;
        }
        const size_t size = in.size();
        // The transform may look at the byte after the data, which the engine keeps 0.
        in.push_back(0);
        out.assign(size + 1, 0);
        const int n = size ? StripComments(in.data(), static_cast<int>(size), out.data(), nullptr) : 0;
        // For 0 the engine leaves the file as it is, as it does an empty one.
        const unsigned char* written = n == 0 ? in.data() : out.data();
        const size_t length = n == 0 ? size : static_cast<size_t>(n);
        if (n < 0 || !WriteAll(dest, written, length)) {
            std::fprintf(stderr, "strip_corpus_tool: cannot strip %s\n", source);
            ++failures;
            continue;
        }
        // A file the plain pass reads, the full one must write alike.
        if (size && RareShapesIn(in.data(), static_cast<int>(size)) == 0) {
            again.assign(size + 1, 0);
            const int full =
                StripComments(in.data(), static_cast<int>(size), again.data(), nullptr, kEveryRareShape);
            if (full != n || (n > 0 && std::memcmp(again.data(), out.data(), static_cast<size_t>(n)) != 0)) {
                std::fprintf(stderr, "strip_corpus_tool: the full pass reads %s otherwise\n", source);
                ++failures;
                continue;
            }
            ++plain;
        }
        // A tree dropped a second time meets its slimmed files: they must stay as they are.
        if (n > 0) {
            out[static_cast<size_t>(n)] = 0;
            again.assign(static_cast<size_t>(n) + 1, 0);
            const int twice = StripComments(out.data(), n, again.data(), nullptr);
            if (twice != n || std::memcmp(again.data(), out.data(), static_cast<size_t>(n)) != 0) {
                std::fprintf(stderr, "strip_corpus_tool: %s slims again to other bytes\n", source);
                ++failures;
                continue;
            }
        }
        ++files;
    }
    std::fclose(list);
    std::printf("strip_corpus_tool: %d files stripped, %d of them by the plain pass and the full one alike, "
                "%d failures\n",
                files, plain, failures);
    return failures ? 1 : 0;
}
