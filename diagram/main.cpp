// zorvudm [MODEL.zer]: the modeller's window on the model named on the command line, or on
// an empty, untitled model.
#include "zdm/diagram/app_state.h"
#include "zdm/diagram/main_window.h"

#include "zdm/model.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zorvudm"));
    QApplication::setApplicationDisplayName(QString());
    zdm::Model model;
    zdm::MainWindow window(model, zdm::commandLineFile(argc, argv));
    window.showMaximized();
    return QApplication::exec();
}
