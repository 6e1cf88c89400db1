#include "arklist/platform/trash.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>

#include "arklist/platform/system_calls.h"

namespace platform {

namespace {

// `dir` made with mode 0700 when missing (as the XDG Base Directory
// rules ask for the folders they make); true when it is a
// directory then.
bool MadeDirectory(const QByteArray& dir) {
    if (::mkdir(dir.constData(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    return Sys().Stat(dir.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The home Trash and its two folders, made where missing. Qt's own making of
// them (6.4) goes wrong where the data folder is missing or no folder: it
// then moves the file into files/ of the current directory and reports
// success, so they are made here first, and a Trash that cannot be made
// takes nothing.
bool HomeTrashReady() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || !QDir::isAbsolutePath(data)) return false;
    const QByteArray dataDir = QFile::encodeName(QDir::cleanPath(data));
    for (qsizetype slash = dataDir.indexOf('/', 1); slash > 0;
         slash = dataDir.indexOf('/', slash + 1)) {
        if (!MadeDirectory(dataDir.left(slash))) return false;
    }
    if (!MadeDirectory(dataDir)) return false;
    const QByteArray trash = dataDir + "/Trash";
    return MadeDirectory(trash) && MadeDirectory(trash + "/files") &&
           MadeDirectory(trash + "/info");
}

}  // namespace

bool MoveToTrash(const std::string& path, std::string* whereInTrash) {
    // A name that is not valid UTF-8 does not survive the trip through
    // QString: Qt would look for, and might move, another file.
    const QString name = QFile::decodeName(QByteArray::fromStdString(path));
    if (QFile::encodeName(name).toStdString() != path) return false;
    if (!HomeTrashReady()) return false;
    QString where;
    if (!QFile::moveToTrash(name, &where)) return false;
    if (whereInTrash != nullptr) *whereInTrash = QFile::encodeName(where).toStdString();
    return true;
}

}  // namespace platform
