#include "arklist/window/program_starter.h"

#include <QProcess>
#include <QStringList>

namespace window {

bool DetachedProgramStarter::Start(const std::string& program,
                                   const std::vector<std::string>& args) {
    QStringList arguments;
    for (const std::string& a : args) arguments << QString::fromStdString(a);
    return QProcess::startDetached(QString::fromStdString(program), arguments);
}

}  // namespace window
