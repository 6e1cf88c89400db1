/*
 * Checks both counters by their change across a piece of work, since the thread has used some of
 * each before.
 */
#include "arklist/platform/device_reads.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>

#include "arklist/platform/binary_file.h"
#include "arklist/platform/testing_support.h"

namespace {

TEST(DeviceReads, AReadTheCacheServesCountsNone) {
    platform_testing::TempDir folder;
    const std::string path = folder.path() + "/a.zip";
    // The temporary stream closes at the end of this statement, so the data is handed to the
    // system before the first count.
    std::ofstream(path, std::ios::binary) << std::string(256 * 1024, 'x');
    const uint64_t before = platform::DeviceReadsOfThisThread();
    platform::BinaryFile file;
    file.Open(path, platform::OpenMode::Read);
    std::string bytes(256 * 1024, '\0');
    EXPECT_EQ(file.Read(1, bytes.data(), bytes.size()), bytes.size());
    EXPECT_EQ(platform::DeviceReadsOfThisThread(), before);
    EXPECT_EQ(bytes, std::string(256 * 1024, 'x'));
}

TEST(DeviceReads, ProcessorTimeGrowsWithWorkNotWithSleep) {
    const auto start = platform::CpuTimeOfThisThread();
    // volatile keeps the compiler from removing the loop.
    volatile uint64_t sum = 0;
    for (uint64_t i = 0; i < 20'000'000; ++i) sum = sum + i;
    const auto worked = platform::CpuTimeOfThisThread();
    EXPECT_GT(worked, start);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // A wall clock would show at least 50 ms here.
    EXPECT_LT(platform::CpuTimeOfThisThread() - worked, std::chrono::milliseconds(25));
}

}  // namespace
