// Test doubles for the engine's search, catalog file, duplicate and re-sort
// tests: a Program wired to the real library, a front end that records what
// the engine showed, message boxes answered from a script, an ending that
// throws, and an event pump that runs a test's callback.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "arklist/engine/program.h"
#include "arklist/engine/store.h"

namespace search_test {

class RecordingFrontend : public Frontend {
  public:
    void SetProgressText(const std::string& text) override {
        progress.push_back(text);
        progressWhileBusy.push_back(busy);
    }
    void SetProgressVisible(bool visible) override { progressVisible = visible; }
    void SetRecordCountText(const std::string& text) override { recordCount = text; }
    void SetStartingDirText(const std::string& text) override { startingDir = text; }
    void MenusBusy() override {
        ++busyCalls;
        busy = true;
    }
    void MenusIdle() override {
        ++idleCalls;
        busy = false;
    }
    void HideList() override { listShown = false; }
    void CheckSortItem(int16_t sortOption) override { checkedSortItem = sortOption; }
    void FillFirstPage() override {
        ++fillCalls;
        listShown = true;
    }
    void UpdateCaption() override { ++captionCalls; }
    void WriteSetting(const std::string& key, const std::string& value) override {
        settings.push_back(key + "=" + value);
    }

    std::vector<std::string> progress;
    std::vector<bool> progressWhileBusy;  // the menus' state at each progress text
    bool progressVisible = false;
    std::string recordCount = "None";
    std::string startingDir;
    int busyCalls = 0, idleCalls = 0, fillCalls = 0, captionCalls = 0;
    bool busy = false;
    bool listShown = true;
    int16_t checkedSortItem = -1;
    std::vector<std::string> settings;
};

struct AskedBox {
    std::string text;
    int16_t flags;
    std::string title;
};

// Answers each box with the next scripted answer. A box with only an OK
// button needs no script; any other box beyond the script fails the test
// and is answered with `unscripted`.
class ScriptedBoxes : public platform::MessageBoxes {
  public:
    int16_t MsgBox(const std::string& text, int16_t flags, const std::string& title) override {
        asked.push_back({text, flags, title});
        if (onAsk) onAsk(asked.back());
        if (answers.empty() && (flags & 7) == platform::mb::OK) return platform::mb::IDOK;
        if (answers.empty()) {
            ADD_FAILURE() << "unscripted message box: " << text;
            return unscripted;
        }
        const int16_t a = answers.front();
        answers.pop_front();
        return a;
    }

    std::deque<int16_t> answers;
    std::vector<AskedBox> asked;
    std::function<void(const AskedBox&)> onAsk;  // runs before the answer is given
    int16_t unscripted = platform::mb::IDOK;
};

class ThrowingEnding : public platform::Ending {
  public:
    [[noreturn]] void End(int exitCode) override {
        ++calls;
        throw platform::ProgramEnded{exitCode};
    }
    int calls = 0;
};

class CallbackPump : public platform::EventPump {
  public:
    void DoEvents() override {
        ++calls;
        if (onEvents) onEvents();
    }
    std::function<void()> onEvents;
    long calls = 0;
};

class RecordingPointer : public platform::Pointer {
  public:
    void SetMousePointer(int16_t pointer) override { shapes.push_back(pointer); }
    std::vector<int16_t> shapes;
};

// A copy of a field of a packed record: the test macros bind references,
// which a packed field may not take.
template <class T>
T Copy(T value) {
    return value;
}

// A 12-byte field as text, trailing padding removed.
inline std::string Trimmed(const char (&field)[12]) {
    std::string s(field, sizeof field);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// An element whose texts are cut or space-padded to 12 bytes.
inline ElementRecord MakeElement(const std::string& name, const std::string& zip, uint16_t date = 0,
                                 int32_t length = 0, int32_t centralPos = 0) {
    ElementRecord r{};
    auto fill = [](char(&field)[12], const std::string& text) {
        const size_t n = std::min(text.size(), sizeof field);
        std::memcpy(field, text.data(), n);
        std::memset(field + n, ' ', sizeof field - n);
    };
    fill(r.elementName, name);
    fill(r.zipName, zip);
    r.fileDate = date;
    r.fileLength = length;
    r.centralPos = centralPos;
    return r;
}

// A Program with every seam set and the library bound from the build's
// program folder. Stores are freed at the end of the test.
class EngineFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadBvApi(ARKLIST_BIN_DIR, api, error)) << error;
        p.services = {.frontend = &frontend,
                      .boxes = &boxes,
                      .ending = &ending,
                      .events = &pump,
                      .pointer = &pointer,
                      .bvapi = &api};
    }
    void TearDown() override {
        if (api.library) {
            if (p.catalog.zrMBA.hBlock) api.MEMORYBLOCKFREE(&p.catalog.zrMBA);
            if (p.catalog.zrtMBA.hBlock) api.MEMORYBLOCKFREE(&p.catalog.zrtMBA);
            UnloadBvApi(api);
        }
    }

    // Makes a catalog of `elements` (inserted in this order) under
    // `sortOption`, as a search would leave it.
    void LoadCatalog(int16_t sortOption, const std::vector<ElementRecord>& elements) {
        p.settings.SortOption = sortOption;
        CreateMBA(p);
        for (const ElementRecord& e : elements) CatalogInsert(p, e);
        p.catalog.TempCatalogOpen = true;
    }

    // The element names of the catalog store, in store order.
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (const ElementRecord& e : Elements()) out.push_back(Trimmed(e.elementName));
        return out;
    }

    // The catalog store's elements, in store order.
    std::vector<ElementRecord> Elements() {
        std::vector<ElementRecord> out;
        for (uint32_t i = 1; i <= p.catalog.zrMBA.count; ++i) {
            ElementRecord r{};
            EXPECT_EQ(api.MEMORYBLOCKGET(&p.catalog.zrMBA, &r, static_cast<int32_t>(i)), 0);
            out.push_back(r);
        }
        return out;
    }

    BvApi api;
    Program p;
    RecordingFrontend frontend;
    ScriptedBoxes boxes;
    ThrowingEnding ending;
    CallbackPump pump;
    RecordingPointer pointer;
};

}  // namespace search_test
