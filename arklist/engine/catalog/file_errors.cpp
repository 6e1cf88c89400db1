/*
 * Turns a run-time error number into a message box question, and the answer into an action code.
 * FileErrorAction joins these two steps, and ProgramErrorPath wraps it with the store's release
 * and the program's ending, so file work can run under one path. PassingError derives a narrower
 * path from an existing one, in which a single error number is answered without asking.
 */
#include "arklist/engine/catalog/file_errors.h"

#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/platform/runtime_error.h"

FileErrorQuestion FileErrorQuestionFor(int16_t errorNumber) {
    namespace mb = platform::mb;
    // DEFBUTTON2 preselects Retry, the second of Abort, Retry and Ignore, so a plain Enter neither
    // ends the program nor skips the step.
    constexpr int16_t ari = mb::ICONEXCLAMATION + mb::ABORTRETRYIGNORE + mb::DEFBUTTON2;
    // This box has no Ignore button, so its answers lead to retry or end, not to ACTION_GIVE_UP.
    constexpr int16_t rc = mb::ICONEXCLAMATION + mb::RETRYCANCEL;
    switch (errorNumber) {
        case 53:
            return {"File not found.", ari};
        case 54:
            return {"Can't open file for that type of access.", ari};
        case 55:
            return {"File is already open.", ari};
        case 57:
            return {"Internal disk error.", rc};
        case 61:
            return {"Disk is full. Continue?", mb::ICONEXCLAMATION + mb::YESNO};
        case 62:
            return {std::string("File has a nonstandard end-of-file marker. ") +
                        "or an attempt was made to read beyond " + "the end-of-file marker.",
                    ari};
        case 64:
        case 52:
            return {"Filename is illegal.", ari};
        case 68:
            return {"Device appears unavailable.", rc};
        case 70:
            return {"Permission to access file denied.", rc};
        case 71:
            return {"Insert a disk in the drive and close the door.", ari};
        case 75:
            return {"Path/File access error.", ari};
        case 76:
            return {"Path doesn't exist.", ari};
        case 380:
            return {"Invalid property value. Change Font Name, Size, etc.", ari};
        case 482:
            return {"Printer Error.", ari};
        default:
            return {platform::ErrorDescription(errorNumber), ari};
    }
}

int16_t FileErrorActionFor(int16_t answer) {
    namespace mb = platform::mb;
    switch (answer) {
        case mb::IDOK:
        case mb::IDRETRY:
        case mb::IDYES:
            return ACTION_RETRY;
        case mb::IDIGNORE:
            return ACTION_GIVE_UP;
        case mb::IDCANCEL:
        case mb::IDABORT:
        case mb::IDNO:
            return ACTION_END;
        // An answer outside the cases, such as 0, raises the error again.
        default:
            return ACTION_RAISE;
    }
}

int16_t FileErrorAction(Program& p, int16_t errorNumber) {
    const FileErrorQuestion q = FileErrorQuestionFor(errorNumber);
    const std::string title = p.values.AppName + " Error #" + std::to_string(errorNumber);
    return FileErrorActionFor(p.services.boxes->MsgBox(q.text, q.flags, title));
}

platform::ErrorPath ProgramErrorPath(Program& p) {
    platform::ErrorPath path;
    // The lambda holds `p` by reference, so the Program must outlive the returned path and its
    // copies.
    path.ask = [&p](const platform::RuntimeError& error) {
        // What the error is about, for a front end that can show more than
        // the question's own text; only while the question is asked.
        p.catalog.FileErrorDetail = error.detail();
        const int16_t action = FileErrorAction(p, error.number());
        p.catalog.FileErrorDetail.clear();
        return action;
    };
    path.release = [&p] { FreeMBA(p); };
    path.ending = p.services.ending;
    return path;
}

platform::ErrorPath PassingError(const platform::ErrorPath& errors, int16_t number, bool& met) {
    platform::ErrorPath passing = errors;
    // `ask` is copied, so `errors` need not outlive the result, but `met` is a reference and must.
    // It is set here and not reset, so the caller starts it at false.
    passing.ask = [ask = errors.ask, number, &met](const platform::RuntimeError& error) {
        if (error.number() != number) return ask(error);
        met = true;
        return ACTION_GIVE_UP;
    };
    return passing;
}
