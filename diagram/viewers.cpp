#include "zdm/diagram/viewers.h"

#include <QProcess>

namespace zdm {

std::optional<ViewerLaunch> viewerLaunch(const std::string& command, const std::string& file) {
    QStringList words = QProcess::splitCommand(QString::fromStdString(command));
    if (words.isEmpty() || words.front().isEmpty()) return std::nullopt;
    ViewerLaunch launch;
    launch.program = words.takeFirst();
    launch.arguments = words;
    launch.arguments.append(QString::fromStdString(file));
    return launch;
}

bool startDetachedProgram(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

bool startViewer(const std::string& command, const std::string& file,
                 const ProgramStarter& starter) {
    std::optional<ViewerLaunch> launch = viewerLaunch(command, file);
    return launch && starter(launch->program, launch->arguments);
}

std::string manualPath(const std::string& install_dir) {
    return install_dir + "doc_en/doc.htm";
}

} // namespace zdm
