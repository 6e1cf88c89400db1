// "Extract..." and "Open" for the members picked in a window: the first
// takes them out of their archives into a folder the user chooses, the
// second takes one into a private temporary folder (mode 0700) and hands it
// to the desktop's default application. An existing file is replaced only
// when the user says so; an encrypted member asks for the passphrase, which
// is kept for no longer than the command.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "arklist/engine/find/member_table.h"

class QAction;
class QWidget;
namespace platform {
class MessageBoxes;
}

namespace window {

class UrlOpener;

// The questions the actions ask beside message boxes.
class ExtractDialogs {
  public:
    virtual ~ExtractDialogs() = default;
    // The folder to extract into; nullopt when cancelled.
    virtual std::optional<std::string> Folder(QWidget* parent) = 0;
    // The passphrase of the encrypted members of `archive` (as shown);
    // nullopt when cancelled.
    virtual std::optional<std::string> Passphrase(QWidget* parent, const std::string& archive,
                                                  bool again) = 0;
};

class ExtractActions : public QObject {
  public:
    // `members` gives the table and the members picked when an action runs.
    using Picked = std::function<std::pair<const MemberTable*, std::vector<uint32_t>>()>;
    ExtractActions(QWidget& owner, platform::MessageBoxes& boxes, UrlOpener& urls, Picked picked);
    ~ExtractActions() override;

    // Extract for members of archives that are online, Open for one such
    // member that is not a folder.
    void Enable();
    // The questions; nullptr: the real dialogs.
    void SetDialogs(ExtractDialogs* dialogs);

    void Extract();
    void Open();

    QAction* actExtract = nullptr;
    QAction* actOpen = nullptr;

  private:
    ExtractDialogs& Dialogs();
    // Extracts `members` into `folder`, asking about existing files and
    // passphrases; the paths written.
    std::vector<std::string> ExtractInto(const MemberTable& table,
                                         const std::vector<uint32_t>& members,
                                         const std::string& folder);

    QWidget& owner_;
    platform::MessageBoxes& boxes_;
    UrlOpener& urls_;
    Picked picked_;
    std::unique_ptr<ExtractDialogs> ownDialogs_;
    ExtractDialogs* dialogs_ = nullptr;
};

}  // namespace window
