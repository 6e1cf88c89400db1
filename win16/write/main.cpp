// write.exe: shows the one document named by its one argument.
#include <QApplication>
#include <QMessageBox>

#include "win16/write/viewer.h"

// Exit status: 2 for a wrong argument count, 1 when the document could not be opened, otherwise
// the event loop's.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // The list includes the program's own name.
    if (args.size() != 2) {
        QMessageBox::warning(nullptr, "Write", "Usage: write.exe DOCUMENT");
        return 2;
    }
    helpviewer::Viewer viewer;
    const bool opened = viewer.Open(args.at(1));
    // Shown even after a failure, because the window carries the error text.
    viewer.show();
    const int result = app.exec();
    return opened ? result : 1;
}
