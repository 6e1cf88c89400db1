// Scripted seams and fixture helpers of the window tests.
#pragma once

#include <QUrl>
#include <cstdint>
// Fixture helpers are defined in window_fixture_test.cpp.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "arklist/engine/zip/zip_builder_testing.h"
#include "arklist/platform/bvapi_binding.h"
#include "arklist/platform/runtime_error.h"
#include "arklist/platform/services.h"
#include "arklist/window/window_services.h"

namespace window::testing {

// The selection dialogs and the About box: each runs `onX` (when set) and
// answers with the scripted result.
class ScriptedScopeDialogs : public ScopeDialogs {
  public:
    bool ChooseStartDirectory(Program& p, QWidget*) override {
        ++directoryCalls;
        if (onDirectory) onDirectory(p);
        return directoryResult;
    }
    bool ChooseDrives(Program& p, QWidget*, std::string& selectedText) override {
        ++driveCalls;
        if (onDrives) onDrives(p);
        selectedText = drivesText;
        return drivesResult;
    }
    void ShowAbout(Program&, QWidget*) override { ++aboutCalls; }

    std::function<void(Program&)> onDirectory;
    std::function<void(Program&)> onDrives;
    bool directoryResult = false;
    bool drivesResult = false;
    std::string drivesText;
    int directoryCalls = 0;
    int driveCalls = 0;
    int aboutCalls = 0;
};

// The catalog dialogs: the confirmed path is `openPath` / `savePath`, and
// its directory becomes the current directory, as the real dialogs do.
class ScriptedCatalogDialogs : public CatalogDialogs {
  public:
    int16_t ChooseCatalogToOpen(Program& p) override;
    int16_t ChooseCatalogToSave(Program& p) override;

    std::string openPath;  // empty: the dialog is cancelled
    std::string savePath;
    std::vector<std::string> offeredNames;  // DialogFileName when the save dialog opened
    int openCalls = 0;
    int saveCalls = 0;
};

// The code page dialog: records the code page it starts at and answers
// `answer` (nullopt: Cancel).
class ScriptedCodePageChooser : public CodePageChooser {
  public:
    std::optional<platform::CodePage> Choose(platform::CodePage current, QWidget*) override {
        shownWith.push_back(current);
        return answer;
    }
    std::optional<platform::CodePage> answer;
    std::vector<platform::CodePage> shownWith;
};

// The desktop's opening of URLs: records each URL and answers `result`.
class RecordingUrlOpener : public UrlOpener {
  public:
    bool Open(const QUrl& url) override {
        opened.push_back(url);
        return result;
    }
    std::vector<QUrl> opened;
    bool result = true;
};

class RecordingStarter : public ProgramStarter {
  public:
    void Start(const std::vector<std::string>& argv) override {
        started.push_back(argv);
        if (failWith != 0) throw platform::RuntimeError(failWith);
    }
    std::vector<std::vector<std::string>> started;
    int16_t failWith = 0;  // the error a start raises; 0: it starts
};

// A stored member as the window tests' archives have it: written by a DOS
// tool (version made by 20), dated 01-01-1995 at `time` (0: midnight).
inline testkit::ZipMember Member(const std::string& name, const std::string& data,
                                 uint16_t time = 0, const std::string& comment = "",
                                 uint16_t method = 0,
                                 std::optional<uint32_t> compressedSize = std::nullopt) {
    return {.name = name,
            .data = data,
            .comment = comment,
            .time = time,
            .method = method,
            .versionMadeBy = 20,
            .compressedSize = compressedSize};
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);

}  // namespace window::testing
