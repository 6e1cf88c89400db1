/*
 * Carries out the Extract and Open commands on the members picked in a window. Both ask picked_
 * for the table and members at the moment they run, settle on a folder and pass them to
 * ExtractInto, which does the work archive by archive, asks the user where needed and returns the
 * paths written. Open then hands its single path to the desktop. Enable looks at the same picks
 * but acts only when called, so the owner has to call it whenever the picks or the archives'
 * presence may have changed.
 */
#include "arklist/window/extract_actions.h"

#include <sys/stat.h>

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QStandardPaths>
#include <QUrl>
#include <random>

#include "arklist/engine/extract/member_extract.h"
#include "arklist/engine/extract/member_requests.h"
#include "arklist/platform/services.h"
#include "arklist/platform/system_calls.h"
#include "arklist/platform/text_decode.h"
#include "arklist/window/window_services.h"

namespace window {

namespace {

class RealExtractDialogs : public ExtractDialogs {
  public:
    std::optional<std::string> Folder(QWidget* parent) override {
        const QString dir = QFileDialog::getExistingDirectory(parent, "Extract To");
        // Qt returns an empty string when the user cancels.
        if (dir.isEmpty()) return std::nullopt;
        return QFile::encodeName(dir).toStdString();
    }
    std::optional<std::string> Passphrase(QWidget* parent, const std::string& archive,
                                          bool again) override {
        bool ok = false;
        const QString text = QInputDialog::getText(
            parent, "Passphrase",
            QString::fromStdString(
                (again ? "The passphrase is wrong. Passphrase of " : "Passphrase of ") + archive +
                ":"),
            QLineEdit::Password, {}, &ok);
        // The flag tells a cancelled question from an empty passphrase, which is passed on as an
        // answer.
        if (!ok) return std::nullopt;
        return text.toStdString();
    }
};

// A folder of the user's own below the temporary folder: only its owner may
// read what is opened from it.
std::optional<std::string> PrivateFolder() {
    const std::string base =
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
            .toStdString();
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = base + "/arklist-open-" + std::to_string(seed());
        // Mkdir fails on a name that is already taken, so a path returned here is a folder this
        // call has just made, with its mode set from the start.
        if (platform::Sys().Mkdir(path.c_str(), 0700) == 0) return path;
        // Only a taken name is worth another random number; a missing base folder or a full disk
        // would fail the same way each time.
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

bool AsksThePassphrase(ExtractFault fault) {
    return fault == ExtractFault::NeedsPassphrase || fault == ExtractFault::BadPassphrase;
}

}  // namespace

// The object becomes a child of `owner`, which deletes it. The message boxes and the URL opener
// are held by reference and must still exist whenever a command runs.
ExtractActions::ExtractActions(QWidget& owner, platform::MessageBoxes& boxes, UrlOpener& urls,
                               Picked picked)
    : QObject(&owner), owner_(owner), boxes_(boxes), urls_(urls), picked_(std::move(picked)) {
    actExtract = new QAction("&Extract...", this);
    actExtract->setObjectName("actExtract");
    connect(actExtract, &QAction::triggered, this, &ExtractActions::Extract);
    actOpen = new QAction("O&pen", this);
    actOpen->setObjectName("actOpen");
    connect(actOpen, &QAction::triggered, this, &ExtractActions::Open);
}

ExtractActions::~ExtractActions() = default;

void ExtractActions::Enable() {
    const auto [table, members] = picked_();
    // Only members of archives that are online now: a disc that is not in
    // the drive has nothing to give.
    bool online = table && !members.empty();
    // Stops at the first member whose archive is not a regular file at its stored path, since one
    // such member disables both actions.
    for (size_t i = 0; online && i < members.size(); ++i) {
        const std::string path(table->StoredArchivePath(table->ArchiveOf(members[i])));
        struct stat st;
        online = platform::Sys().Stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }
    actExtract->setEnabled(online);
    // `online` is true only with a table and at least one member, so the tests after it may use
    // both. Two members of online archives enable Extract but not Open.
    actOpen->setEnabled(online && members.size() == 1 && !table->IsFolder(members.front()));
}

void ExtractActions::SetDialogs(ExtractDialogs* dialogs) { dialogs_ = dialogs; }

// The real dialogs are made at first need and then kept. Dialogs given through SetDialogs are not
// owned; setting nullptr makes the next call return to the real ones.
ExtractDialogs& ExtractActions::Dialogs() {
    if (!dialogs_) {
        if (!ownDialogs_) ownDialogs_ = std::make_unique<RealExtractDialogs>();
        dialogs_ = ownDialogs_.get();
    }
    return *dialogs_;
}

void ExtractActions::Extract() {
    const auto [table, members] = picked_();
    // Checked again although Enable did so, because the picks may have changed since or the method
    // may be called directly.
    if (!table || members.empty()) return;
    const std::optional<std::string> folder = Dialogs().Folder(&owner_);
    if (!folder) return;
    ExtractInto(*table, members, *folder);
}

void ExtractActions::Open() {
    const auto [table, members] = picked_();
    if (!table || members.size() != 1) return;
    const std::optional<std::string> folder = PrivateFolder();
    if (!folder) {
        boxes_.MsgBox("No private temporary folder can be made.", platform::mb::ICONEXCLAMATION,
                      "");
        return;
    }
    const std::vector<std::string> written = ExtractInto(*table, members, *folder);
    // Nothing written means that the extraction failed or the user cancelled; ExtractInto has
    // already shown any fault, so no second message follows.
    if (written.empty()) return;
    const std::string& path = written.front();
    if (!urls_.Open(QUrl::fromLocalFile(
            QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())))))) {
        boxes_.MsgBox("The desktop has no application that opens " +
                          platform::ShownMessage(table->Name(members.front())) + ".",
                      platform::mb::ICONEXCLAMATION, "");
    }
}

// Works in rounds for each archive: `wanted` is extracted, and the members that need another try
// form the next round, until none is left. A member leaves the rounds when it is written, fails,
// or is declined or cancelled by the user.
std::vector<std::string> ExtractActions::ExtractInto(const MemberTable& table,
                                                     const std::vector<uint32_t>& members,
                                                     const std::string& folder) {
    std::vector<std::string> written, faults;
    for (const ArchiveRequests& group : RequestsByArchive(table, members)) {
        const std::string path(table.StoredArchivePath(group.archive));
        const std::string shown = platform::ShownMessage(table.ArchivePath(group.archive));
        // Made anew for each archive, so neither a passphrase nor the consent to overwrite carries
        // over to the next one.
        ExtractOptions options;
        options.targetDir = folder;
        std::vector<ExtractRequest> wanted = group.requests;
        bool askedPassphrase = false;
        while (!wanted.empty()) {
            // Those to extract again: replaced, or with the passphrase.
            std::vector<ExtractRequest> replaced, encrypted;
            const std::vector<ExtractOutcome> outcomes = ExtractMembers(path, wanted, options);
            for (size_t i = 0; i < outcomes.size(); ++i) {
                const ExtractOutcome& outcome = outcomes[i];
                if (outcome.fault == ExtractFault::None) {
                    // For a member that was written, `detail` is the path of its file, which Open
                    // relies on.
                    written.push_back(outcome.detail);
                } else if (outcome.fault == ExtractFault::Exists && !options.overwrite &&
                           boxes_.MsgBox(
                               platform::ShownMessage(outcome.name) + " exists. Replace it?",
                               platform::mb::YESNO | platform::mb::ICONQUESTION |
                                   platform::mb::DEFBUTTON2,
                               "") == platform::mb::IDYES) {
                    // Outcomes are matched to requests by index, so outcomes[i] must belong to
                    // wanted[i].
                    replaced.push_back(wanted[i]);
                } else if (AsksThePassphrase(outcome.fault)) {
                    encrypted.push_back(wanted[i]);
                } else if (outcome.fault != ExtractFault::Exists) {
                    // An existing file the user chose to keep is no fault, so it is left out of
                    // the list.
                    faults.push_back(shown + ": " + platform::ShownMessage(outcome.name) + ": " +
                                     ExtractFaultText(outcome.fault));
                }
            }
            if (!encrypted.empty()) {
                const std::optional<std::string> text =
                    Dialogs().Passphrase(&owner_, shown, askedPassphrase);
                // From here on the question says that the passphrase was wrong: after a first try
                // with "WRONG" the member comes back as encrypted and is asked for again.
                askedPassphrase = true;
                // On cancel the encrypted members are dropped without a fault, while files to be
                // replaced still get their next round.
                if (text) {
                    options.passphrase = *text;
                    replaced.insert(replaced.end(), encrypted.begin(), encrypted.end());
                }
            }
            // A member the user said to replace was found there; one that
            // waited for its passphrase was not.
            if (!replaced.empty()) options.overwrite = true;
            wanted = std::move(replaced);
        }
    }
    // The faults of all archives are gathered into one message, shown after the last archive is
    // finished.
    if (!faults.empty()) {
        std::string text;
        for (const std::string& line : faults) text += line + "\n";
        boxes_.MsgBox(text, platform::mb::ICONEXCLAMATION, "");
    }
    return written;
}

}  // namespace window
