// Throughput of StripComments over a corpus, next to memcpy of the same bytes in
// the same process. Each file is stripped by its own call, as SlimFile does, with
// the batch's real progress record and a progress window up, and with the verdict of
// the look SlimFile makes of each file first; that look is timed apart, and so is the
// NUL look alone, which is all SlimFile asked before the pass took a verdict. Then
// the same files as UTF-16, through the pass's 16-bit units.
//
// bench_transform.exe PACK INDEX COLUMN RUNS
//   PACK    the corpus files one after another
//   INDEX   one line per file: LF size, CR LF size, path
//   COLUMN  0 when PACK holds the LF sizes, 1 for CR LF
#include "bench_util.h"

#include "engine/strip_comments.h"
#include "engine/core/source_text.h"
#include "engine/core/strip_core.h"
#include "progress/progress_dlg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 5) {
        fprintf(stderr, "usage: bench_transform PACK INDEX COLUMN RUNS\n");
        return 2;
    }
    const int runs = atoi(argv[4]);
    Corpus corpus;
    if (!LoadCorpus("bench_transform", argv[1], argv[2], atoi(argv[3]), &corpus))
        return 1;
    const std::vector<size_t>& sizes = corpus.sizes;
    const std::vector<size_t>& offsets = corpus.offsets;
    const size_t total = corpus.total, span = corpus.span;
    unsigned char* const in = corpus.in;
    unsigned char* const out = corpus.out;

    // The same files as UTF-16 after a little-endian mark, each byte one unit, as
    // Visual Studio would save them: the pass in 16-bit units, over twice the bytes.
    std::vector<size_t> offsets16;
    size_t span16 = 0;
    for (size_t s : sizes)
        span16 += 2 + 2 * s;
    auto* in16 = CommitPages(span16);
    auto* out16 = CommitPages(span16);
    if (!in16 || !out16)
        return 1;
    size_t at16 = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        offsets16.push_back(at16);
        in16[at16++] = 0xFF;
        in16[at16++] = 0xFE;
        for (size_t k = 0; k < sizes[i]; ++k) {
            in16[at16++] = in[offsets[i] + k];
            in16[at16++] = 0;
        }
    }
    memset(out16, 0, span16);

    CProgressDlg progress;
    BenchProgress window(&progress);
    progress.SetRange(0, static_cast<int>(sizes.size()));
    progress.SetStep(1);

    // StripComments as SlimFile calls it, the pure pass alone with the same poll of
    // the same record (what the code-page set-up of each call costs is the
    // difference), and memcpy of the whole buffer.
    const CancelPoll poll = {&PollProgressRecord, &progress};
    std::vector<unsigned> verdicts(sizes.size());
    size_t plain = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        verdicts[i] = LookAtText(in + offsets[i], static_cast<int>(sizes[i])).rareShapes;
        plain += verdicts[i] == 0;
    }
    std::vector<double> strip, core, copy, utf16, look, nul, full;
    unsigned sink = 0;
    long long written = 0;
    for (int r = 0; r <= runs; ++r) {
        const double t0 = Now();
        written = 0;
        for (size_t i = 0; i < sizes.size(); ++i) {
            const int n = StripComments(in + offsets[i], static_cast<int>(sizes[i]), out + offsets[i],
                                        &progress, verdicts[i]);
            if (n < 0) {
                fprintf(stderr, "bench_transform: canceled\n");
                return 1;
            }
            written += n;
        }
        const double t1 = Now();
        for (size_t i = 0; i < sizes.size(); ++i)
            StripCommentsCore(in + offsets[i], static_cast<int>(sizes[i]), out + offsets[i], poll, nullptr,
                              verdicts[i]);
        const double t2 = Now();
        memcpy(out, in, span);
        const double t3 = Now();
        for (size_t i = 0; i < sizes.size(); ++i)
            StripCommentsCore(in16 + offsets16[i], static_cast<int>(2 + 2 * sizes[i]), out16 + offsets16[i],
                              poll);
        const double t4 = Now();
        for (size_t i = 0; i < sizes.size(); ++i)
            sink += LookAtText(in + offsets[i], static_cast<int>(sizes[i])).rareShapes;
        const double t5 = Now();
        for (size_t i = 0; i < sizes.size(); ++i)
            sink += IsSourceText(in + offsets[i], static_cast<int>(sizes[i]));
        const double t6 = Now();
        // Every question asked of every file, as before the plain mode.
        for (size_t i = 0; i < sizes.size(); ++i)
            StripComments(in + offsets[i], static_cast<int>(sizes[i]), out + offsets[i], &progress,
                          kEveryRareShape);
        const double t7 = Now();
        // The first round only warms the caches and the window.
        if (r > 0) {
            strip.push_back(t1 - t0);
            core.push_back(t2 - t1);
            copy.push_back(t3 - t2);
            utf16.push_back(t4 - t3);
            look.push_back(t5 - t4);
            nul.push_back(t6 - t5);
            full.push_back(t7 - t6);
        }
    }

    const double mb = static_cast<double>(total) / 1e6;
    printf("files=%u bytes=%u out=%lld runs=%d\n", static_cast<unsigned>(sizes.size()),
           static_cast<unsigned>(total), written, runs);
    printf("strip_mbps=%.1f\n", mb / Median(strip));
    printf("core_mbps=%.1f\n", mb / Median(core));
    printf("memcpy_mbps=%.1f\n", static_cast<double>(span) / 1e6 / Median(copy));
    printf("utf16_mbps=%.1f\n", static_cast<double>(span16) / 1e6 / Median(utf16));
    printf("look_mbps=%.1f\n", mb / Median(look));
    printf("nul_look_mbps=%.1f\n", mb / Median(nul));
    printf("strip_full_mbps=%.1f\n", mb / Median(full));
    printf("plain_files=%u\n", static_cast<unsigned>(plain));
    printf("look_sink=%u\n", sink);
    printf("strip_runs_s=");
    for (double t : strip)
        printf("%.4f ", t);
    printf("\n");
    return 0;
}
