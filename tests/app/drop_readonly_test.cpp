// Runs without root's power to ignore file modes, so that a read-only file
// cannot be opened for writing, as on Windows.
#include "batch_driver.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

TEST(DropReadOnly, AReadOnlyFileDroppedFirstStopsTheBatchWithTheRestUntouched) {
    TempDir dir;
    WriteBytes(dir / "locked.c", kSource);
    MakeFolder(dir / "f");
    WriteBytes(dir / "f\\a.c", kSource);
    WriteBytes(dir / "b.h", kSource);
    ASSERT_TRUE(SetFileAttributesA((dir / "locked.c").c_str(), FILE_ATTRIBUTE_READONLY));

    CMainDlg dlg;
    BatchRun run;
    run.drop = {dir / "locked.c", dir / "f", dir / "b.h"};
    run.Run(dlg);
    EXPECT_EQ(run.boxes, (std::vector<std::string>{"Vellisk: Are you sure to slim your files?",
                                                   "Vellisk: It was canceled."}));
    EXPECT_EQ(run.rangeHigh, 3);
    EXPECT_EQ(ReadBytes(dir / "locked.c"), kSource);
    EXPECT_EQ(ReadBytes(dir / "f\\a.c"), kSource);
    EXPECT_EQ(ReadBytes(dir / "b.h"), kSource);
    EXPECT_TRUE(run.mainEnabledWhenProgressWent);
    SetFileAttributesA((dir / "locked.c").c_str(), FILE_ATTRIBUTE_NORMAL);
}

} // namespace
