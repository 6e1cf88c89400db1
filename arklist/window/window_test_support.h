// Scripted seams and fixture helpers of the window tests.
#pragma once

#include <cstdint>
#include <deque>
// Fixture helpers are defined in window_fixture_test.cpp.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "arklist/platform/services.h"
#include "arklist/window/window_services.h"

namespace window::testing {

// One message box as the program asked it.
struct AskedBox {
    std::string text;
    int16_t flags;
    std::string title;
};

// Answers from a queue (IDOK when it runs dry) and records every box.
class ScriptedBoxes : public platform::MessageBoxes {
  public:
    int16_t MsgBox(const std::string& text, int16_t flags, const std::string& title) override {
        asked.push_back({text, flags, title});
        if (answers.empty()) return platform::mb::IDOK;
        const int16_t answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<int16_t> answers;
    std::vector<AskedBox> asked;
};

class RecordingEnding : public platform::Ending {
  public:
    [[noreturn]] void End(int exitCode) override {
        ++calls;
        throw platform::ProgramEnded{exitCode};
    }
    int calls = 0;
};

class NoEvents : public platform::EventPump {
  public:
    void DoEvents() override { ++calls; }
    int calls = 0;
};

class RecordingPointer : public platform::Pointer {
  public:
    void SetMousePointer(int16_t pointer) override { shapes.push_back(pointer); }
    std::vector<int16_t> shapes;
};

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

class RecordingStarter : public ProgramStarter {
  public:
    bool Start(const std::string& program, const std::vector<std::string>& args) override {
        started.push_back({program, args});
        return result;
    }
    struct Call {
        std::string program;
        std::vector<std::string> args;
    };
    std::vector<Call> started;
    bool result = true;
};

// A ZIP archive of stored members, built byte by byte.
struct ZipMember {
    std::string name;
    std::string data;
    uint16_t date = 0x1E21;  // 01-01-1995
    uint16_t time = 0;
    std::string comment;
    uint16_t method = 0;
    uint32_t compressedSize = 0xFFFFFFFF;  // default: the data's length
};
std::string BuildZip(const std::vector<ZipMember>& members);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);

}  // namespace window::testing
