/*
 * Turns a configured command line and a file name into a program start, and runs it through the
 * starter that the caller passes in. A program that runs detached reports only whether it started,
 * while xdg-open is watched to its end so that a later failure can be reported too.
 */
#include "zdm/diagram/viewers.h"

#include <QFileInfo>
#include <QProcess>

namespace zdm {

// The file is appended after splitting, so a path with spaces stays one argument: "viewer -n" with
// "a b.htm" gives the arguments "-n" and "a b.htm".
std::optional<ViewerLaunch> viewerLaunch(const std::string& command, const std::string& file) {
    QStringList words = QProcess::splitCommand(QString::fromStdString(command));
    if (words.isEmpty() || words.front().isEmpty()) return std::nullopt;
    ViewerLaunch launch;
    launch.program = words.takeFirst();
    launch.arguments = words;
    launch.arguments.append(QString::fromStdString(file));
    return launch;
}

bool startDetachedProgram(const QString& program, const QStringList& arguments,
                          const ProgramFailure& failed_later) {
    if (QFileInfo(program).fileName() != QLatin1String("xdg-open"))
        return QProcess::startDetached(program, arguments);
    // The process object lives until the opener ends (it deletes itself then), also beyond
    // the window: destroying it would end a viewer that the opener runs in its place.
    auto* opener = new QProcess;
    opener->setProgram(program);
    opener->setArguments(arguments);
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    opener->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, failed_later](int code, QProcess::ExitStatus status) {
                         // A crash has no usable exit code and is reported as -1.
                         if ((status != QProcess::NormalExit || code != 0) && failed_later)
                             failed_later(status == QProcess::NormalExit ? code : -1);
                         opener->deleteLater();
                     });
    opener->start();
    // A process that fails to start never emits finished, so the handler above would not free it.
    if (!opener->waitForStarted()) {
        delete opener;
        return false;
    }
    return true;
}

bool startViewer(const std::string& command, const std::string& file, const ProgramStarter& starter,
                 const ProgramFailure& failed_later) {
    std::optional<ViewerLaunch> launch = viewerLaunch(command, file);
    return launch && starter(launch->program, launch->arguments, failed_later);
}

std::string manualPath(const std::string& install_dir) {
    return install_dir + "doc_en/doc.htm";
}

} // namespace zdm
