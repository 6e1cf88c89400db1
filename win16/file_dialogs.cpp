/*
 * Runs the Open and Save As dialogs described by an OPENFILENAME record, using Qt. Both entry
 * points lead to RunFileDialog, which validates the record, turns it into a FileDialogRequest,
 * shows it through the current FileDialogs object and writes the result back into the caller's
 * buffers. While the dialog is open, every confirmed file goes through Check, which may warn or
 * ask through that same object and keeps the dialog open by refusing. The error code and the
 * pointer to the current dialogs object are shared by all calls.
 */
#include <strings.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "win16/commdlg.h"
#include "win16/window.h"

namespace {

// Cleared at the start of every dialog call, so 0 after a FALSE result means that the user
// cancelled.
DWORD lastError = 0;
win16::FileDialogs realDialogs;
// Never null: SetFileDialogs puts realDialogs back when given nullptr, so callers use it without a
// test.
win16::FileDialogs* dialogs = &realDialogs;

// For "/d/cat.ark" the last slash is at 2 and the result is 3. A path ending in a slash gives its
// own length, hence an empty name.
size_t NameOffset(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// An empty result means the path names no directory at all. "/a" gives "/" and "/d/cat" gives
// "/d", without the trailing slash.
std::string DirectoryOf(const std::string& path) {
    const size_t offset = NameOffset(path);
    if (offset == 0) return {};
    return offset == 1 ? std::string("/") : path.substr(0, offset - 1);
}

std::string Bounded(const char* text, size_t max) {
    if (text == nullptr) return {};
    // strnlen stops at the buffer's size, so a buffer without a terminating NUL is not read past
    // its end.
    return std::string(text, strnlen(text, max));
}

std::string CurrentDir() {
    // The error_code form does not throw when the current directory has been removed; "/" then
    // takes its place.
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    return ec ? std::string("/") : cwd.string();
}

// Copies `text` into a caller's buffer of `size` bytes, cut to fit.
void CopyOut(char* buffer, DWORD size, const std::string& text) {
    if (buffer == nullptr || size == 0) return;
    const size_t n = std::min<size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// The verdict on one entry the user confirmed, from the record's flags.
win16::FileDialogCheck Check(const win16::FileDialogRequest& r, const std::string& entry) {
    // Early returns hand this back as constructed; accepted and path are set only after every test
    // has passed.
    win16::FileDialogCheck verdict;
    // Added before any test, so that the tests and messages concern the path that will be
    // returned: "typed" with extension "ARK" is looked up as "typed.ARK".
    const std::string path = win16::WithDefaultExtension(entry, r.defaultExtension);
    const std::string name = path.substr(NameOffset(path));
    std::error_code ec;
    if (name.empty()) return verdict;
    if ((r.flags & OFN_PATHMUSTEXIST) && !std::filesystem::is_directory(DirectoryOf(path), ec)) {
        dialogs->Warn(r.owner, r.title,
                      path + "\nPath does not exist.\nPlease verify the correct path was given.");
        return verdict;
    }
    const bool exists = std::filesystem::exists(path, ec);
    // Tested ahead of OFN_FILEMUSTEXIST, so with both flags set a missing file brings the question
    // rather than the warning.
    if ((r.flags & OFN_CREATEPROMPT) && !exists) {
        if (!dialogs->Ask(r.owner, r.title,
                          name + "\nThis file does not exist.\nCreate the file?")) {
            return verdict;
        }
    } else if ((r.flags & OFN_FILEMUSTEXIST) && !exists) {
        dialogs->Warn(r.owner, r.title,
                      name + "\nFile not found.\nPlease verify the correct filename was given.");
        return verdict;
    }
    if (exists && std::filesystem::is_directory(path, ec)) {
        dialogs->Warn(r.owner, r.title, name + "\nThis is a directory, not a file.");
        return verdict;
    }
    // The question comes last, so the user is asked to replace only a file that has passed
    // everything else.
    if (r.save && exists && (r.flags & OFN_OVERWRITEPROMPT) &&
        !dialogs->Ask(r.owner, r.title, path + " already exists.\nDo you want to replace it?")) {
        return verdict;
    }
    verdict.accepted = true;
    verdict.path = path;
    return verdict;
}

BOOL RunFileDialog(OPENFILENAME* ofn, bool save) {
    lastError = 0;
    // The size is checked before any other field is read, because a record of another size may be
    // laid out differently.
    if (ofn == nullptr || ofn->lStructSize != sizeof(OPENFILENAME)) {
        lastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (ofn->lpstrFile == nullptr || ofn->nMaxFile == 0) {
        lastError = CDERR_INITIALIZATION;
        return FALSE;
    }

    win16::FileDialogRequest r;
    r.save = save;
    r.owner = ofn->hwndOwner;
    r.title = ofn->lpstrTitle ? ofn->lpstrTitle : (save ? "Save As" : "Open");
    r.filters = win16::ParseFilter(ofn->lpstrFilter);
    // The record counts filters from 1 and the request from 0. An index of 0 or beyond the list
    // leaves the request's initial value.
    if (ofn->nFilterIndex >= 1 && ofn->nFilterIndex <= r.filters.size()) {
        r.filterIndex = ofn->nFilterIndex - 1;
    }
    r.flags = ofn->Flags;
    r.defaultExtension = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
    // The file buffer is input as well as output: on entry it holds the offered path, whose name
    // fills the edit field and whose directory is used when no initial one is given.
    const std::string offered = Bounded(ofn->lpstrFile, ofn->nMaxFile);
    r.fileName = offered.substr(NameOffset(offered));
    r.directory = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
    if (r.directory.empty()) r.directory = DirectoryOf(offered);
    if (r.directory.empty()) r.directory = CurrentDir();

    std::string path;
    size_t filterIndex = r.filterIndex;
    // The callback refers to r, which lives until this function returns, so it is valid only while
    // Show runs.
    const bool confirmed = dialogs->Show(
        r, [&r](const std::string& entry) { return Check(r, entry); }, path, filterIndex);
    if (!confirmed) return FALSE;

    // The comparison counts the terminating NUL. On failure the first two bytes receive the needed
    // size, low byte first and capped at 0xFFFF: 300 is stored as 0x2C, 0x01.
    if (path.size() + 1 > ofn->nMaxFile) {
        lastError = FNERR_BUFFERTOOSMALL;
        if (ofn->nMaxFile >= 2) {
            const size_t needed = std::min<size_t>(path.size() + 1, 0xFFFF);
            ofn->lpstrFile[0] = static_cast<char>(needed & 0xFF);
            ofn->lpstrFile[1] = static_cast<char>(needed >> 8);
        }
        return FALSE;
    }
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    const size_t nameOffset = NameOffset(path);
    const std::string name = path.substr(nameOffset);
    const size_t dot = name.find_last_of('.');
    ofn->nFileOffset = static_cast<UINT>(std::min<size_t>(nameOffset, 0xFFFF));
    // This is the offset just after the last dot: in "/d/cat.ark" the name starts at 3 and its dot
    // is at 3 within it, giving 7. Without a dot it is the offset of the terminating NUL.
    ofn->nFileExtension = static_cast<UINT>(
        std::min<size_t>(dot == std::string::npos ? path.size() : nameOffset + dot + 1, 0xFFFF));
    CopyOut(ofn->lpstrFileTitle, ofn->nMaxFileTitle, name);
    if (!r.filters.empty()) ofn->nFilterIndex = static_cast<DWORD>(filterIndex + 1);
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    // The comparison ignores case, so "ark" matches "ARK". The flag is also cleared on a match,
    // since a reused record may still carry it from an earlier call.
    if (!r.defaultExtension.empty() &&
        strcasecmp(extension.c_str(), r.defaultExtension.c_str()) != 0) {
        ofn->Flags |= OFN_EXTENSIONDIFFERENT;
    } else {
        ofn->Flags &= ~OFN_EXTENSIONDIFFERENT;
    }
    // As the system's dialogs do, the confirmed file's directory becomes the
    // current one; the program reads it back to remember where that was.
    if (!(ofn->Flags & OFN_NOCHANGEDIR)) {
        const std::string directory = DirectoryOf(path);
        if (!directory.empty() && chdir(directory.c_str()) != 0) {
            // The directory was there a moment ago; the path is still right.
        }
    }
    return TRUE;
}

// The text Qt's dialog shows for a filter pair and takes its patterns
// from: the description as it is when it already ends in the patterns in
// parentheses ("Zip Catalogs (*.ARK)"), else with them appended.
QString QtNameFilter(const win16::FileFilter& f) {
    // Patterns "*.zip" and "*.ark" under "Archives" give "Archives (*.zip *.ark)". The length test
    // must precede the subtraction, which would wrap for a description shorter than the tail.
    std::string patterns;
    for (const std::string& p : f.patterns) patterns += (patterns.empty() ? "" : " ") + p;
    if (patterns.empty()) patterns = "*";
    std::string text = f.description;
    const std::string tail = "(" + patterns + ")";
    if (text.size() < tail.size() ||
        text.compare(text.size() - tail.size(), tail.size(), tail) != 0) {
        text += (text.empty() ? "" : " ") + tail;
    }
    return QString::fromStdString(text);
}

// A Qt file dialog that closes with acceptance only once the check has approved a file. The
// results in chosen and chosenFilter are meaningful only after that.
class Win16FileDialog : public QFileDialog {
  public:
    Win16FileDialog(QWidget* parent, const win16::FileDialogRequest& r,
                    const std::function<win16::FileDialogCheck(const std::string&)>& check)
        : QFileDialog(parent), check_(check) {
        // Qt's own widgets are required here: the code finds the line edit among the dialog's
        // children, which a native dialog would not use.
        setOption(QFileDialog::DontUseNativeDialog);
        setOption(QFileDialog::DontConfirmOverwrite);  // the check asks, as the flags say
        setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // AnyFile lets names of missing files through, leaving it to the check and the record's
        // flags whether they are acceptable.
        setFileMode(QFileDialog::AnyFile);
        setWindowTitle(QString::fromStdString(r.title));
        // Names match their patterns without regard to case ("*.ARK" shows x.ark).
        setFilter(filter() & ~QDir::CaseSensitive);
        QStringList names;
        for (const win16::FileFilter& f : r.filters) names << QtNameFilter(f);
        if (!names.isEmpty()) {
            setNameFilters(names);
            selectNameFilter(names.value(static_cast<int>(r.filterIndex)));
        }
        setDirectory(QString::fromStdString(r.directory));
        if (!r.fileName.empty()) selectFile(QString::fromStdString(r.fileName));
    }

    std::string chosen;
    size_t chosenFilter = 0;

    // Each return without QDialog::accept leaves the dialog open. The base QDialog is called
    // directly, bypassing QFileDialog's own accept handling, because the check has already
    // decided.
    void accept() override {
        const QString typed = typedName();
        if (typed.contains(QLatin1Char('*')) || typed.contains(QLatin1Char('?'))) {
            // A typed pattern lists the names it matches, as in the system's dialog.
            setNameFilter(typed);
            return;
        }
        const QStringList files = selectedFiles();
        if (files.isEmpty()) return;
        const QString entry = files.first();
        if (QFileInfo(entry).isDir()) {
            // A chosen or typed directory opens that directory.
            setDirectory(entry);
            if (auto* edit = findChild<QLineEdit*>()) edit->clear();
            return;
        }
        // Cleaning resolves "." and ".." and doubled slashes, so "/d/sub/../old.ark" reaches the
        // check as "/d/old.ark".
        const win16::FileDialogCheck verdict = check_(QDir::cleanPath(entry).toStdString());
        if (!verdict.accepted) return;
        chosen = verdict.path;
        chosenFilter = FilterIndex();
        QDialog::accept();
    }

  private:
    QString typedName() const {
        const auto* edit = findChild<QLineEdit*>();
        return edit ? edit->text() : QString();
    }
    size_t FilterIndex() const {
        const int index = nameFilters().indexOf(selectedNameFilter());
        return index < 0 ? 0 : static_cast<size_t>(index);
    }
    std::function<win16::FileDialogCheck(const std::string&)> check_;
};

}  // namespace

namespace win16 {

// Sets the value CommDlgExtendedError reports; the next file dialog call resets it.
void SetCommDlgExtendedError(DWORD code) { lastError = code; }

// Reads pairs of NUL-terminated strings until an empty description, so the list must end in a
// double NUL.
std::vector<FileFilter> ParseFilter(const char* filter) {
    std::vector<FileFilter> result;
    if (filter == nullptr) return result;
    while (*filter != '\0') {
        FileFilter f;
        f.description = filter;
        filter += f.description.size() + 1;
        // A description without its pattern text ends the list.
        const bool last = *filter == '\0';
        std::string patterns = filter;
        filter += last ? 0 : patterns.size() + 1;
        size_t start = 0;
        while (start < patterns.size()) {
            // The last piece has no semicolon; min turns npos into the length, and the next start
            // then lies past the end and stops the loop.
            const size_t end = std::min(patterns.find(';', start), patterns.size());
            std::string one = patterns.substr(start, end - start);
            // For a piece of blanks only, the first erase removes everything and the second starts
            // at npos + 1, which is 0, so it does nothing.
            one.erase(0, one.find_first_not_of(' '));
            one.erase(one.find_last_not_of(' ') + 1);
            if (!one.empty()) f.patterns.push_back(one);
            start = end + 1;
        }
        result.push_back(std::move(f));
        if (last) break;
    }
    return result;
}

std::string WithDefaultExtension(const std::string& path, const std::string& defExt) {
    if (defExt.empty()) return path;
    const std::string name = path.substr(NameOffset(path));
    // Only the name is searched for a dot, so "/d.x/cat" still gets the extension.
    if (name.empty() || name.find('.') != std::string::npos) return path;
    return path + "." + defExt;
}

bool FileDialogs::Show(const FileDialogRequest& request,
                       const std::function<FileDialogCheck(const std::string&)>& check,
                       std::string& path, size_t& filterIndex) {
    Win16FileDialog dialog(WidgetOf(request.owner), request, check);
    // On a cancel, path and filterIndex keep the caller's values.
    if (dialog.exec() != QDialog::Accepted) return false;
    path = dialog.chosen;
    filterIndex = dialog.chosenFilter;
    return true;
}

void FileDialogs::Warn(HWND owner, const std::string& title, const std::string& text) {
    QMessageBox::warning(WidgetOf(owner), QString::fromStdString(title),
                         QString::fromStdString(text));
}

bool FileDialogs::Ask(HWND owner, const std::string& title, const std::string& text) {
    // No is the default button, and any result other than Yes, such as closing the box, counts as
    // a refusal.
    return QMessageBox::question(WidgetOf(owner), QString::fromStdString(title),
                                 QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

// Only the pointer is kept, so the replacement must outlive its use and be taken out before it is
// destroyed.
void SetFileDialogs(FileDialogs* replacement) {
    dialogs = replacement != nullptr ? replacement : &realDialogs;
}

}  // namespace win16

extern "C" {

BOOL GetOpenFileName(OPENFILENAME* ofn) { return RunFileDialog(ofn, false); }

BOOL GetSaveFileName(OPENFILENAME* ofn) { return RunFileDialog(ofn, true); }

DWORD CommDlgExtendedError() { return lastError; }

}  // extern "C"
