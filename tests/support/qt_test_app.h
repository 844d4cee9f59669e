// Support for every Qt test program: the application on the offscreen platform (made once
// for the program by linking this library), saving widget pictures for a look, and mouse
// events as a user's would arrive.
#pragma once

#include <QEvent>
#include <QPoint>
#include <QString>

class QWidget;

namespace zdm::test {

// Writes a picture of the widget to the build folder and answers its path.
QString grabToFile(QWidget& widget, const QString& name);

// Sends one mouse event to the widget at `p` (widget coordinates), as a user's press, move
// (with the left button held) or release would arrive.
void mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers mods = {});

} // namespace zdm::test
