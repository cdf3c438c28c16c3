// A write that fails midway, made real: a small copy-on-write file system that is
// full, where the rewrite in place of a large target needs space it does not have.
#include "fault_check.h"
#include "fault_run.h"
#include "tests/support/small_fs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Case: in a tree on a full file system, the large file's rewrite fails midway, or a
// smaller one's before it: that file is restored byte for byte with its times, the
// walk ends with -1 there, the files before it are slimmed and none after it is
// touched. Run with several amounts of space left, so that the write fails at
// several points.
TEST(FaultFullDisk, AWriteThatFailsMidwayRestoresTheFileAndStopsTheWalk) {
    const std::string smallFs = SmallFsRoot();
    if (smallFs.empty())
        GTEST_SKIP() << "needs the small file system that the test fixture mounts as root";
    const size_t spares[] = {0, 4096, 64 * 1024, 200 * 1024};
    for (size_t spare : spares) {
        FaultRun run;
        TempDir dir(smallFs);
        Fixture fx;
        for (int i = 0; i < 5; ++i)
            fx.Add(dir / ("d" + std::to_string(i) + ".c"), SourceText(70 + i, 2000));
        const std::string large = dir / "large.c";
        fx.Add(large, LargeSource("/* comment */int a;\r\n", 2 * 1024 * 1024, "int z; // end\r\n"));
        FillAllBut(smallFs, spare);
        fx.Refresh();

        const std::vector<std::string> order = ListingOrder(run.engine, dir.Path());
        CountCase();
        EXPECT_EQ(run.engine.SlimFolder(dir.Path().c_str(), &run.progress), -1) << spare;
        ExpectStoppedAtAFailedRewrite(order, fx, large);
        RemoveFiller(smallFs);
    }
}

} // namespace
