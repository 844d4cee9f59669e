// zorvudm [MODEL.zer]: the modeller's window on the model named on the command line, or on
// an empty, untitled model.
#include "zdm/diagram/app_state.h"
#include "zdm/diagram/main_window.h"

#include "zdm/model.h"
#include "zdm/profile.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zorvudm"));
    QApplication::setApplicationDisplayName(QString());
    if (const std::string notice = zdm::profileReadNotice(); !notice.empty())
        std::fprintf(stderr, "zorvudm: %s\n", notice.c_str());
    zdm::Model model;
    zdm::MainWindow window(model, zdm::commandLineFile(argc, argv));
    window.showMaximized();
    return QApplication::exec();
}
