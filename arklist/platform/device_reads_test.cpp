#include "arklist/platform/device_reads.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "arklist/platform/binary_file.h"
#include "arklist/platform/testing_support.h"

namespace {

TEST(DeviceReads, AReadTheCacheServesCountsNone) {
    platform_testing::TempDir folder;
    const std::string path = folder.path() + "/a.zip";
    std::ofstream(path, std::ios::binary) << std::string(256 * 1024, 'x');
    const uint64_t before = platform::DeviceReadsOfThisThread();
    platform::BinaryFile file;
    file.Open(path, platform::OpenMode::Read);
    std::string bytes(256 * 1024, '\0');
    EXPECT_EQ(file.Read(1, bytes.data(), bytes.size()), bytes.size());
    EXPECT_EQ(platform::DeviceReadsOfThisThread(), before);
    EXPECT_EQ(bytes, std::string(256 * 1024, 'x'));
}

}  // namespace
