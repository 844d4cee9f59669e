// Support shared by the diagram tests: the Qt application on the offscreen platform, a
// notification recorder, and saving widget pictures for a look.
#pragma once

#include "messages.h"

#include <QEvent>
#include <QPoint>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace zdm::test {

struct Note {
    Message message;
    int id, x, y;
    friend bool operator==(const Note&, const Note&) = default;
};

// Records every notification; the answer to WM_OBJ_CLICK comes from clickAnswer.
class Recorder : public NotificationHandler {
public:
    int notify(Message message, int id, int x, int y) override {
        notes.push_back({message, id, x, y});
        if (onNote) onNote(notes.back());
        return message == WM_OBJ_CLICK ? clickAnswer : 0;
    }
    int count(Message m) const {
        int n = 0;
        for (const Note& note : notes)
            n += note.message == m;
        return n;
    }
    std::vector<Note> notes;
    int clickAnswer = 0;
    std::function<void(const Note&)> onNote;
};

// Writes a picture of the widget to the build folder and answers its path.
QString grabToFile(QWidget& widget, const QString& name);

// Sends one mouse event to the widget at `p` (widget coordinates), as a user's press, move
// (with the left button held) or release would arrive.
void mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers mods = {});

} // namespace zdm::test
