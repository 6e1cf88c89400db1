// Helpers of the window tests (compiled into the test executable only).
#include <gtest/gtest.h>

#include <QApplication>
#include <fstream>
#include <sstream>

#include "arklist/engine/catalog/program.h"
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
