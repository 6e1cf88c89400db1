// What the array tests share: the library bound by name as the program binds
// it, and a fixture that builds control records, checks that every call
// leaves the block unlocked, and that no block outlives its test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "arklist/platform/build_library_testing.h"
#include "bvapi/bvapi.h"
#include "win16/globalmem_testing.h"

namespace mbatest {

using globalmem_testing::Op;

// A copy of a field of the packed control record: the assertion macros bind
// references, which a packed field cannot give without misalignment.
template <class T>
constexpr T Val(T v) {
    return v;
}

// libbvapi.so from the build's program folder, bound once for the test run.
inline const BvApi& Api() {
    EXPECT_EQ(testkit::BuildLibraryError(), "");
    return testkit::BuildLibrary();
}

struct KeySpec {
    uint16_t type;
    uint16_t offset;
    uint16_t length;
};

// A control record as the caller fills it before create.
inline MBAControl Control(uint16_t recordSize, uint16_t flags = 0,
                          std::initializer_list<KeySpec> keys = {}) {
    MBAControl c{};
    c.recordSize = recordSize;
    c.flags = flags;
    c.keyCount = static_cast<uint16_t>(keys.size());
    uint16_t i = 0;
    for (const KeySpec& k : keys) c.keys[i++] = MBAKey{k.type, k.offset, k.length};
    return c;
}

// A record of `size` bytes: `text` at `offset`, the rest `fill`.
inline std::vector<uint8_t> Record(uint16_t size, const std::string& text = "", uint16_t offset = 0,
                                   uint8_t fill = 0) {
    std::vector<uint8_t> r(size, fill);
    std::memcpy(r.data() + offset, text.data(), std::min<std::size_t>(text.size(), size - offset));
    return r;
}

class MbaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(Api().library, nullptr);
        globalmem_testing::Reset();
        liveBefore_ = globalmem_testing::LiveBlocks();
    }
    void TearDown() override {
        globalmem_testing::Reset();
        for (MBAControl& c : arrays_) {
            if (c.hBlock != 0) {
                EXPECT_EQ(Api().MEMORYBLOCKFREE(&c), 0);
            }
        }
        EXPECT_EQ(globalmem_testing::LiveBlocks(), liveBefore_) << "a block leaked";
    }

    // Creates the array from `init` in a control record that the fixture
    // owns and frees at the end.
    MBAControl& Open(const MBAControl& init) {
        MBAControl& c = arrays_.emplace_back(init);
        EXPECT_NE(Api().MEMORYBLOCKINIT(&c), 0);
        return c;
    }
    // Every call must leave the block unlocked, whatever its result.
    void ExpectUnlocked(const MBAControl& c) {
        EXPECT_EQ(globalmem_testing::LockCount(c.hBlock), 0u);
    }

    int16_t Insert(MBAControl& c, const std::vector<uint8_t>& rec) {
        const int16_t r = Api().MEMORYBLOCKINSERT(&c, rec.data());
        ExpectUnlocked(c);
        return r;
    }
    int16_t Put(MBAControl& c, const std::vector<uint8_t>& rec, int32_t recno) {
        const int16_t r = Api().MEMORYBLOCKPUT(&c, rec.data(), recno);
        ExpectUnlocked(c);
        return r;
    }
    // Record `recno`, or an empty vector when get fails.
    std::vector<uint8_t> Get(MBAControl& c, int32_t recno) {
        std::vector<uint8_t> dest(c.recordSize);
        const int16_t r = Api().MEMORYBLOCKGET(&c, dest.data(), recno);
        ExpectUnlocked(c);
        if (r != MBA_OK) return {};
        return dest;
    }
    int32_t Search(MBAControl& c, std::vector<uint8_t>& dest, const void* key) {
        dest.assign(c.recordSize, 0xEE);
        const int32_t r = Api().MEMORYBLOCKSEARCH(&c, dest.data(), key);
        ExpectUnlocked(c);
        return r;
    }
    // The text at `offset`..`offset`+`length` of every record, in order.
    std::vector<std::string> Texts(MBAControl& c, uint16_t offset, uint16_t length) {
        std::vector<std::string> out;
        for (uint32_t n = 1; n <= c.count; ++n) {
            const std::vector<uint8_t> r = Get(c, static_cast<int32_t>(n));
            if (r.empty()) {
                ADD_FAILURE() << "get of record " << n << " failed";
                break;
            }
            out.emplace_back(reinterpret_cast<const char*>(r.data()) + offset, length);
        }
        return out;
    }

    std::deque<MBAControl> arrays_;  // stable addresses
    std::size_t liveBefore_ = 0;
};

}  // namespace mbatest
