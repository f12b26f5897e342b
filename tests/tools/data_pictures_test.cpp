// Every picture the windows read from the data folder (the one list they name them
// from) is in the install pack that Setup unpacks and in a demo folder.
#include <gtest/gtest.h>

#include "database/data_pictures.h"
#include "platform/sys/paths.h"
#include "platform/sys/save_file.h"
#include "platform/sys/zip_extract.h"
#include "tests/support/temp_folder.h"
#include "tools/fixtures/demo_folder.h"
#include "tools/fixtures/trend_pictures.h"

namespace kvt::fixtures {
namespace {

TEST(DataFolderPictures, InstallPackAndDemoFolderCarryEveryPictureTheWindowsRead) {
    test::TempFolder unpacked, demo;
    ASSERT_TRUE(ExtractZip(KVT_INSTALL_ZIP, unpacked.path()));
    DemoOptions options;
    options.Securities = 50;
    options.Years = 0;
    ASSERT_TRUE(BuildDemoFolder(demo.path(), options));
    for (const char* name : kDataFolderPictures) {
        SCOPED_TRACE(name);
        const auto drawn = DataFolderPicture(name);
        ASSERT_TRUE(drawn);
        // A 16 x 16 picture of 24 bits: the header, then three bytes a pixel.
        EXPECT_EQ(drawn->substr(0, 2), "BM");
        EXPECT_EQ(drawn->size(), 54u + 16 * 16 * 3);
        for (const test::TempFolder* folder : {&unpacked, &demo}) {
            const auto carried = ReadWholeFile(folder->file(name));
            ASSERT_TRUE(carried) << folder->path();
            EXPECT_EQ(*carried, *drawn) << folder->path();
        }
    }
    EXPECT_FALSE(DataFolderPicture("icon_unknown.bmp"));
}

}  // namespace
}  // namespace kvt::fixtures
