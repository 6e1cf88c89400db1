// Helpers of the window tests (compiled into the test executable only).
#include <gtest/gtest.h>

#include <QApplication>
#include <fstream>
#include <sstream>

#include "arklist/engine/program.h"
#include "arklist/window/window_test_support.h"

namespace window::testing {

namespace {

// The widgets need one application object for the whole test run; another
// test file of this executable may have made it already.
class QtApplication : public ::testing::Environment {
  public:
    void SetUp() override {
        if (QApplication::instance() == nullptr) app_ = new QApplication(argc_, argv_);
    }

  private:
    int argc_ = 1;
    char name_[13] = "window_tests";
    char* argv_[2] = {name_, nullptr};
    QApplication* app_ = nullptr;
};

[[maybe_unused]] ::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new QtApplication);

}  // namespace

}  // namespace window::testing

// Fontconfig keeps a cache for the life of the process that the leak checker
// of the sanitizer run reports at exit; it is the library's, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace window::testing {

namespace {

int16_t Confirm(Program& p, const std::string& path) {
    p.dialogs.DialogFileName = path;
    if (path.empty()) return 0;
    std::filesystem::current_path(std::filesystem::path(path).parent_path());
    return 1;
}

void Put16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// The fields a local header and a central record share, from the flags to
// the extra field length (no flags, no CRC, no extra field).
void PutCommonFields(std::string& out, const ZipMember& m, uint32_t compressed, uint32_t size) {
    Put16(out, 0);
    Put16(out, m.method);
    Put16(out, m.time);
    Put16(out, m.date);
    Put32(out, 0);
    Put32(out, compressed);
    Put32(out, size);
    Put16(out, static_cast<uint32_t>(m.name.size()));
    Put16(out, 0);
}

}  // namespace

int16_t ScriptedCatalogDialogs::ChooseCatalogToOpen(Program& p) {
    ++openCalls;
    return Confirm(p, openPath);
}

int16_t ScriptedCatalogDialogs::ChooseCatalogToSave(Program& p) {
    ++saveCalls;
    offeredNames.push_back(p.dialogs.DialogFileName);
    return Confirm(p, savePath);
}

const BvApi& BoundLibrary() {
    static BvApi api;
    static bool loaded = false;
    if (!loaded) {
        std::string error;
        loaded = LoadBvApi(ARKLIST_BIN_DIR, api, error);
        if (!loaded) ADD_FAILURE() << error;
    }
    return api;
}

std::string BuildZip(const std::vector<ZipMember>& members) {
    std::string out;
    std::string central;
    for (const ZipMember& m : members) {
        const uint32_t offset = static_cast<uint32_t>(out.size());
        const uint32_t size = static_cast<uint32_t>(m.data.size());
        const uint32_t compressed = m.compressedSize == 0xFFFFFFFF ? size : m.compressedSize;
        Put32(out, 0x04034B50);
        Put16(out, 10);
        PutCommonFields(out, m, compressed, size);
        out += m.name;
        out += m.data.substr(0, compressed);
        out.append(compressed > size ? compressed - size : 0, '\0');

        Put32(central, 0x02014B50);
        Put16(central, 20);
        Put16(central, 10);
        PutCommonFields(central, m, compressed, size);
        Put16(central, static_cast<uint32_t>(m.comment.size()));
        Put16(central, 0);
        Put16(central, 0);
        Put32(central, 0);
        Put32(central, offset);
        central += m.name;
        central += m.comment;
    }
    const uint32_t centralOffset = static_cast<uint32_t>(out.size());
    out += central;
    Put32(out, 0x06054B50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<uint32_t>(members.size()));
    Put16(out, static_cast<uint32_t>(members.size()));
    Put32(out, static_cast<uint32_t>(central.size()));
    Put32(out, centralOffset);
    Put16(out, 0);
    return out;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace window::testing
