// The current pass against the pass of an earlier commit, in one process over the
// same buffers: each run times the two in turn, so that both see the same machine.
// Between processes this machine's figures move by a fifth or more; the ratio of two
// passes timed side by side does not.
//
// bench_compare.exe PACK INDEX COLUMN RUNS
//   PACK    the corpus files one after another
//   INDEX   one line per file: LF size, CR LF size, path
//   COLUMN  0 when PACK holds the LF sizes, 1 for CR LF
#include "bench_util.h"

#include "bench/baseline_core.h"
#include "engine/core/source_text.h"
#include "engine/core/strip_core.h"
#include "progress/progress_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 5) {
        fprintf(stderr, "usage: bench_compare PACK INDEX COLUMN RUNS\n");
        return 2;
    }
    const int runs = atoi(argv[4]);
    // The buffers as bench_transform has them.
    Corpus corpus;
    if (runs < 1 || !LoadCorpus("bench_compare", argv[1], argv[2], atoi(argv[3]), &corpus))
        return 1;
    const std::vector<size_t>& sizes = corpus.sizes;
    const std::vector<size_t>& offsets = corpus.offsets;
    unsigned char* const in = corpus.in;
    unsigned char* const out = corpus.out;

    CProgressDlg progress;
    BenchProgress window(&progress);
    const CancelPoll poll = {&PollProgressRecord, &progress};
    // The current pass gets the verdict of the look SlimFile makes anyway, as SlimFile
    // hands it over: pass against pass. bench_transform times the look apart.
    std::vector<unsigned> verdicts(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i)
        verdicts[i] = LookAtText(in + offsets[i], static_cast<int>(sizes[i])).rareShapes;

    // The order within a run alternates, so that neither pass always follows the other.
    std::vector<double> earlier, current, ratios;
    for (int r = 0; r <= runs; ++r) {
        double t[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            const bool baselineNow = (k == 0) == (r % 2 == 0);
            const double t0 = Now();
            for (size_t i = 0; i < sizes.size(); ++i) {
                const int n = static_cast<int>(sizes[i]);
                const int result =
                    baselineNow
                        ? BaselineStripCommentsCore(in + offsets[i], n, out + offsets[i], &PollProgressRecord,
                                                    &progress)
                        : StripCommentsCore(in + offsets[i], n, out + offsets[i], poll, nullptr, verdicts[i]);
                if (result < 0) {
                    fprintf(stderr, "bench_compare: canceled\n");
                    return 1;
                }
            }
            t[baselineNow ? 0 : 1] = Now() - t0;
        }
        // The first run only warms the caches.
        if (r > 0) {
            earlier.push_back(t[0]);
            current.push_back(t[1]);
            ratios.push_back(t[0] / t[1]);
        }
    }

    const double mb = static_cast<double>(corpus.total) / 1e6;
    printf("files=%u bytes=%u runs=%d\n", static_cast<unsigned>(sizes.size()),
           static_cast<unsigned>(corpus.total), runs);
    printf("baseline_mbps=%.1f\n", mb / Median(earlier));
    printf("current_mbps=%.1f\n", mb / Median(current));
    printf("baseline_best_mbps=%.1f\n", mb / *std::min_element(earlier.begin(), earlier.end()));
    printf("current_best_mbps=%.1f\n", mb / *std::min_element(current.begin(), current.end()));
    // Each run's own ratio: a run is short, so both passes of it meet the same machine.
    printf("ratio_median_pct=%.1f\n", 100 * Median(ratios));
    return 0;
}
