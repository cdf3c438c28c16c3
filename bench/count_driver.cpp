// The pure pass once over the corpus, each file by its own call as bench_transform
// makes them, built natively so that bench/instructions can count the instructions
// StripCommentsCore runs under callgrind. Built against the sources of whichever
// commit is counted: VELLISK_PASS_HEADER names that commit's strip_core.h.
//
// count_driver PACK INDEX COLUMN
//   PACK    the corpus files one after another
//   INDEX   one line per file: LF size, CR LF size, path
//   COLUMN  0 when PACK holds the LF sizes, 1 for CR LF
#include VELLISK_PASS_HEADER
#ifdef VELLISK_LOOK_HEADER
#include VELLISK_LOOK_HEADER
#endif

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

bool NeverCanceled(void*) {
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: count_driver PACK INDEX COLUMN\n");
        return 2;
    }
    const int column = atoi(argv[3]);
    std::vector<size_t> sizes;
    FILE* index = fopen(argv[2], "r");
    if (!index) {
        fprintf(stderr, "count_driver: cannot open %s\n", argv[2]);
        return 1;
    }
    unsigned long lf = 0, crlf = 0;
    // The path after the two sizes may hold blanks: the rest of its line is skipped.
    while (fscanf(index, "%lu %lu%*[^\n]", &lf, &crlf) == 2)
        sizes.push_back(column ? crlf : lf);
    fclose(index);

    size_t total = 0;
    for (size_t s : sizes)
        total += s;
    std::vector<unsigned char> in(total), out(total);
    FILE* pack = fopen(argv[1], "rb");
    if (!pack || fread(in.data(), 1, total, pack) != total || fgetc(pack) != EOF) {
        fprintf(stderr, "count_driver: %s does not hold the %zu bytes its index gives\n", argv[1], total);
        return 1;
    }
    fclose(pack);

    // Each file's output at its own place, as in bench_transform.
    const CancelPoll poll = {&NeverCanceled, nullptr};
    long long written = 0;
    // Files the plain pass reads; -1 for a pass that has but one.
    long long plain = -1;
    size_t at = 0;
    for (size_t s : sizes) {
#ifdef VELLISK_LOOK_HEADER
        // The verdict of the look SlimFile makes anyway, handed over as it hands it.
        const TextLook look = LookAtText(in.data() + at, static_cast<int>(s));
        plain += plain < 0 ? 1 + (look.rareShapes == 0) : (look.rareShapes == 0);
        const int n = StripCommentsCore(in.data() + at, static_cast<int>(s), out.data() + at, poll, nullptr,
                                        look.rareShapes);
#else
        const int n = StripCommentsCore(in.data() + at, static_cast<int>(s), out.data() + at, poll);
#endif
        if (n < 0) {
            fprintf(stderr, "count_driver: the pass stopped\n");
            return 1;
        }
        written += n;
        at += s;
    }
    printf("files=%zu bytes=%zu out=%lld plain=%lld\n", sizes.size(), total, written, plain);
    return 0;
}
