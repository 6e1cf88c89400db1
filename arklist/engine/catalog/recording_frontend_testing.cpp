/*
 * Keeps what the engine sends to its front end in plain vectors, counters and flags, for a test to
 * read back.
 */
#include "arklist/engine/catalog/recording_frontend_testing.h"

namespace testkit {

void RecordingFrontend::SetProgressText(const std::string& text) {
    progress.push_back(text);
    // Pushed with the text, so equal indexes in both vectors belong to one call.
    progressWhileBusy.push_back(busy);
}

void RecordingFrontend::MenusBusy() {
    ++busyCalls;
    busy = true;
}

void RecordingFrontend::MenusIdle() {
    ++idleCalls;
    busy = false;
}

void RecordingFrontend::FillFirstPage() {
    ++fillCalls;
    listShown = true;
}

void RecordingFrontend::WriteSetting(const std::string& key, const std::string& value) {
    settings.push_back(key + "=" + value);
}

std::string RecordingFrontend::Setting(const std::string& key) const {
    const std::string prefix = key + "=";
    // Searched from the back, so a key's latest write wins.
    for (auto it = settings.rbegin(); it != settings.rend(); ++it)
        if (it->compare(0, prefix.size(), prefix) == 0) return it->substr(prefix.size());
    return {};
}

}  // namespace testkit
