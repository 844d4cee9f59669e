// The external viewer programs: the viewer setting is split into a program and its arguments
// the way a shell splits words, the file is appended as one more argument, and the program
// is started detached, without a shell, so a file name never becomes part of a command.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>

namespace zdm {

struct ViewerLaunch {
    QString program;
    QStringList arguments;
};

// The program and arguments that view `file` with the viewer setting `command`; none when
// the setting names no program.
std::optional<ViewerLaunch> viewerLaunch(const std::string& command, const std::string& file);

// The failure status the desktop's opener ends with when it finds no viewer for the file's
// type; any other failure status means that it found one and the viewer failed.
inline constexpr int kOpenerFoundNoViewer = 3;

// Called, later, with the exit status of a launcher that started and then failed (-1 when it
// crashed).
using ProgramFailure = std::function<void(int status)>;

// Starts a program without waiting for it; false when it cannot be started. The desktop's
// opener "xdg-open" starts the viewer of the file's type and ends at once; when it finds none,
// or the viewer fails, it ends with a failure status instead. Its end is watched (the window
// does not wait), and a failure status calls `failed_later`. Any other program is not
// watched: how it ends is the viewer's own business.
using ProgramStarter = std::function<bool(const QString& program, const QStringList& arguments,
                                          const ProgramFailure& failed_later)>;
bool startDetachedProgram(const QString& program, const QStringList& arguments,
                          const ProgramFailure& failed_later = {});

// Starts the viewer on the file; false when there is no program or it cannot be started.
bool startViewer(const std::string& command, const std::string& file,
                 const ProgramStarter& starter = startDetachedProgram,
                 const ProgramFailure& failed_later = {});

// The user's manual: the file doc.htm in the folder doc_en of the installation directory.
std::string manualPath(const std::string& install_dir);

} // namespace zdm
