// Support shared by the diagram tests: the Qt application on the offscreen platform, a
// notification recorder, and saving widget pictures for a look.
#pragma once

#include "messages.h"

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

} // namespace zdm::test
