// A scripted stand-in for the file dialogs' seam, for tests: the user
// confirms the scripted entries one after another until the dialog accepts
// one, and cancels when the script runs out.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "win16/commdlg.h"

namespace win16_testing {

class ScriptedFileDialogs : public win16::FileDialogs {
  public:
    bool Show(const win16::FileDialogRequest& request,
              const std::function<win16::FileDialogCheck(const std::string&)>& check,
              std::string& path, size_t& filterIndex) override {
        requests.push_back(request);
        while (!entries.empty()) {
            const std::string entry = entries.front();
            entries.pop_front();
            const win16::FileDialogCheck verdict = check(entry);
            if (verdict.accepted) {
                path = verdict.path;
                filterIndex = request.filterIndex;
                return true;
            }
        }
        return false;
    }
    void Warn(HWND, const std::string&, const std::string& text) override {
        warnings.push_back(text);
    }
    // Answers from `answers`; No when it has run out.
    bool Ask(HWND, const std::string&, const std::string& text) override {
        questions.push_back(text);
        const bool yes = !answers.empty() && answers.front();
        if (!answers.empty()) answers.pop_front();
        return yes;
    }

    std::deque<std::string> entries;  // full paths, as the dialog hands them over
    std::deque<bool> answers;
    std::vector<win16::FileDialogRequest> requests;
    std::vector<std::string> warnings;
    std::vector<std::string> questions;
};

}  // namespace win16_testing
