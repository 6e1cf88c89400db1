/*
 * Answers boxes, endings and yields without a user: each call is recorded first, then passed to
 * the test's callback or answered by rule. MsgBox draws on ButtonAnswers and EscapeAnswer once its
 * script is empty.
 */
#include "arklist/platform/scripted_services.h"

#include "arklist/platform/binary_file.h"

namespace platform {

std::vector<int16_t> ButtonAnswers(int16_t flags) {
    // The low four bits hold the button set; icon and default button lie above. 48 + 2 + 256 = 306
    // leaves 2, ABORTRETRYIGNORE.
    switch (flags & 0x0F) {
        case mb::OKCANCEL:
            return {mb::IDOK, mb::IDCANCEL};
        case mb::ABORTRETRYIGNORE:
            return {mb::IDABORT, mb::IDRETRY, mb::IDIGNORE};
        case mb::YESNOCANCEL:
            return {mb::IDYES, mb::IDNO, mb::IDCANCEL};
        case mb::YESNO:
            return {mb::IDYES, mb::IDNO};
        case mb::RETRYCANCEL:
            return {mb::IDRETRY, mb::IDCANCEL};
        default:
            return {mb::IDOK};
    }
}

int16_t EscapeAnswer(int16_t flags) {
    const std::vector<int16_t> buttons = ButtonAnswers(flags);
    for (int16_t b : buttons)
        if (b == mb::IDCANCEL) return b;
    for (int16_t b : buttons)
        if (b == mb::IDNO) return b;
    // Abort/Retry/Ignore has no answer that leaves things as they are.
    return buttons.size() == 1 ? mb::IDOK : 0;
}

int16_t ScriptedMessageBoxes::MsgBox(const std::string& text, int16_t flags,
                                     const std::string& title) {
    const AskedBox box{text, flags, title};
    asked.push_back(box);
    // Runs before the script is read, so the callback can still add the answer to this very box.
    if (onAsk) onAsk(box);
    if (!answers.empty()) {
        const int16_t a = answers.front();
        answers.pop_front();
        return a;
    }
    if (onUnscripted && ButtonAnswers(flags).size() > 1) onUnscripted(box);
    if (fallback != 0) return fallback;
    const int16_t escape = EscapeAnswer(flags);
    // Only Abort/Retry/Ignore has no escape answer, so it gets IDABORT.
    return escape != 0 ? escape : ButtonAnswers(flags).front();
}

void RecordingEnding::End(int exitCode) {
    CloseAllFiles();
    ++calls;
    lastExitCode = exitCode;
    throw ProgramEnded{exitCode};
}

void ScriptedEventPump::DoEvents() {
    ++yields;
    if (onYield) onYield(yields);
}

}  // namespace platform
