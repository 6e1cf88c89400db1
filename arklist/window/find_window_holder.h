// The main window's Find window (Search, Find Elements and Duplicate
// Contents): made at its first command, shown, and read again from the
// catalog data file when a load or a new code page made its table out of
// date. The holder owns the window, which stands on its own without a
// parent, and deletes it with itself.
#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>

struct Program;

namespace window {

class FindWindow;
struct WindowServices;

class FindWindowHolder {
  public:
    // Show in List of a member runs `showInList` with its central record's
    // position; a read of the catalog that may ask the user runs under
    // `underErrorReport`, as a command of the window does. `p` and
    // `services` must outlive the holder.
    FindWindowHolder(Program& p, const WindowServices& services,
                     std::function<void(uint64_t centralPos)> showInList,
                     std::function<void(const std::function<void()>&)> underErrorReport);
    ~FindWindowHolder();
    FindWindowHolder(const FindWindowHolder&) = delete;
    FindWindowHolder& operator=(const FindWindowHolder&) = delete;

    // The window once a Find command made it; nullptr before.
    FindWindow* Window() const;
    // Made and shown, as a table or grouped by contents, with the catalog
    // read into it when it is out of date.
    void ShowFindWindow(bool duplicateContents);
    // After a load or a new code page: the table is read again now when it
    // is shown, else when it next shows.
    void FindCatalogChanged();
    // A load has begun: the table is out of date once it has filled the list.
    void MarkStale() { findStale_ = true; }
    bool Stale() const { return findStale_; }
    // The window takes input or not, while the store is being rebuilt.
    void SetEnabled(bool enabled);

  private:
    // Reads the catalog data file into the window (none without one).
    void LoadFindCatalog();

    Program& p_;
    const WindowServices& services_;
    std::function<void(uint64_t centralPos)> showInList_;
    std::function<void(const std::function<void()>&)> underErrorReport_;
    QPointer<FindWindow> find_;
    // The table is not the catalog's now (a load ran, or the code page
    // changed, since it was read).
    bool findStale_ = true;
};

}  // namespace window
