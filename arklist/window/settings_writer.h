// The main window's writes of the settings file. Each write fails alike
// once one has failed, and settings that silently come back as they were
// look like a fault of the program: the first failure of a run says so,
// and no later one does. The writer owns whether that was said.
#pragma once

#include <string>

struct Program;

namespace window {

class SettingsWriter {
  public:
    // `p` must outlive the writer.
    explicit SettingsWriter(Program& p) : p_(p) {}

    // `key` of the program's section set to `value`, as WriteProfileString.
    void Write(const std::string& key, const std::string& value);
    // A flag written as WriteIniFlag writes it.
    void WriteFlag(const std::string& key, bool value);
    // The one message of a run when a write failed (`written` false).
    void Written(bool written);

  private:
    Program& p_;
    bool notSavedSaid_ = false;
};

}  // namespace window
