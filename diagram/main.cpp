// zorvudm [MODEL.zer]: the modeller's window on the model named on the command line, or on
// an empty, untitled model.
#include "zdm/diagram/app_state.h"
#include "zdm/diagram/main_window.h"

#include "zdm/model.h"
#include "zdm/profile.h"
#include "zdm/ui/message_box.h"

#include <QApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zorvudm"));
    QApplication::setApplicationDisplayName(QString());
    // Settings that cannot be read leave every setting at its default; the user is told.
    const std::string notice = zdm::profileReadNotice();
    if (!notice.empty()) std::fprintf(stderr, "zorvudm: %s\n", notice.c_str());
    zdm::Model model;
    zdm::MainWindow window(model, zdm::commandLineFile(argc, argv));
    window.showMaximized();
    if (!notice.empty())
        zdm::showMessageBox({&window, zdm::MessageIcon::Warning,
                             QFile::decodeName(QByteArray::fromStdString(notice))});
    return QApplication::exec();
}
