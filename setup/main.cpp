// zorvudm-setup: registers the modeller with the user's desktop (the application path, the
// model file type and its program, a desktop shortcut), then shows the steps in a window.
// `zorvudm-setup --no-window` prints them instead. Exit status 0 when every step succeeded,
// 1 when one failed, 2 on wrong usage.
#include "zdm/profile.h"
#include "zdm/setup/registration.h"
#include "zdm/setup/setup_dialog.h"

#include <QApplication>

#include <cstring>
#include <iostream>

namespace {

const char* const kUsage = "Usage: zorvudm-setup [--no-window]\n"
                           "Registers Zorvu Data Modeller with your desktop: the program's\n"
                           "folder, the .zer model file type and a shortcut on the desktop.\n"
                           "  --no-window  print the steps instead of showing them in a window\n";

} // namespace

int main(int argc, char** argv) {
    bool window = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-window") == 0) {
            window = false;
        } else if (std::strcmp(argv[i], "--help") == 0) {
            std::cout << kUsage;
            return 0;
        } else {
            std::cerr << "zorvudm-setup: unknown argument '" << argv[i] << "'\n" << kUsage;
            return 2;
        }
    }

    using namespace zdm::setup;
    const Report report = registerApplication(setupFolders(zdm::executablePath()));
    const std::vector<std::string> entries = progressEntries(report);
    const int status = report.ok() ? 0 : 1;
    if (!window) {
        for (const std::string& entry : entries)
            std::cout << entry << "\n";
        return status;
    }

    QApplication app(argc, argv);
    QStringList lines;
    for (const std::string& entry : entries)
        lines << QString::fromStdString(entry);
    SetupDialog dialog(lines);
    dialog.exec();
    return status;
}
