// The busy and idle menu states around long operations.
#include <QAction>
#include <QMenu>

#include "arklist/window/arklist_window.h"

namespace window {

// A disabled menu title does not stop its items' shortcuts, so the items go
// with their menu: while busy, no shortcut reaches a command that could
// touch the stores.
void Arklist::SetMenuEnabled(QMenu* menu, bool enabled) {
    menu->menuAction()->setEnabled(enabled);
    for (QAction* action : menu->actions()) action->setEnabled(enabled);
}

void Arklist::MenusBusy() {
    mnuSearchStart->setEnabled(false);
    mnuSearchDuplicates->setEnabled(false);
    mnuSearchLoad->setEnabled(false);
    SetMenuEnabled(mnuFile, false);
    SetMenuEnabled(mnuOptions, false);
    SetMenuEnabled(mnuHelp, false);
    mnuSearchStop->setEnabled(true);
}

void Arklist::MenusIdle() {
    SetMenuEnabled(mnuHelp, true);
    SetMenuEnabled(mnuOptions, true);
    SetMenuEnabled(mnuFile, true);
    mnuSearchLoad->setEnabled(true);
    mnuSearchDuplicates->setEnabled(true);
    mnuSearchStart->setEnabled(true);
    mnuSearchStop->setEnabled(false);
}

}  // namespace window
