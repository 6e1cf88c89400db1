/*
 * Checks the positions, the batching and the retry after an error of CatalogWriter against a sink
 * that counts its writes and can fail one of them on request.
 */
#include "arklist/engine/catalog/catalog_writer.h"

#include <gtest/gtest.h>

#include "arklist/engine/catalog/engine_test_support.h"
#include "arklist/platform/runtime_error.h"

namespace {

class CountingSink : public enginetest::MemorySink {
  public:
    void WriteAt(uint64_t offset, std::string_view b) override {
        ++writes;
        // The failure happens once and before any byte is stored, so a repeated write finds the
        // sink unchanged and succeeds.
        if (failNext) {
            failNext = false;
            throw platform::RuntimeError(platform::err::DISK_FULL);
        }
        MemorySink::WriteAt(offset, b);
    }
    int writes = 0;
    bool failNext = false;
};

TEST(CatalogWriter, PositionsAreOneBasedAndCountBufferedBytes) {
    CountingSink sink;
    CatalogWriter w(sink);
    EXPECT_EQ(w.NextPosition(), 1u);
    w.Append("PKef");
    EXPECT_EQ(w.NextPosition(), 5u);
    EXPECT_EQ(sink.writes, 0);
    w.Flush();
    EXPECT_EQ(sink.bytes, "PKef");
    EXPECT_EQ(w.NextPosition(), 5u);
    CatalogWriter after(sink, 4);
    EXPECT_EQ(after.NextPosition(), 5u);
}

TEST(CatalogWriter, ManySmallRecordsMakeFewWrites) {
    CountingSink sink;
    CatalogWriter w(sink);
    const std::string record(60, 'r');
    for (int i = 0; i < 10000; ++i) w.Append(record);
    w.Flush();
    EXPECT_EQ(sink.bytes.size(), 600000u);
    // The buffer of 262144 bytes takes 4369 records of 60 bytes (262140), so 600000 bytes need
    // three writes; the limit leaves one to spare.
    EXPECT_LE(sink.writes, 4);
}

TEST(CatalogWriter, FailedAppendKeepsNothingOfTheRecord) {
    CountingSink sink;
    CatalogWriter w(sink);
    const std::string big(200 * 1024, 'a');
    w.Append(big);
    // Two records of 200 KiB do not fit into 256 KiB, so the second Append first flushes the first
    // record, and that flush is what fails.
    sink.failNext = true;
    EXPECT_THROW(w.Append(big), platform::RuntimeError);
    EXPECT_EQ(w.NextPosition(), big.size() + 1);
    w.Append(big);  // the caller's retry
    w.Flush();
    EXPECT_EQ(sink.bytes, big + big);
}

}  // namespace
