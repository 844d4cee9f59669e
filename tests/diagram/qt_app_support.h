// Support shared by the diagram tests: a notification recorder beside the Qt application,
// the widget pictures and the mouse events of every Qt test program.
#pragma once

#include "qt_test_app.h"
#include "zdm/diagram/notifications.h"
#include "zdm/ui/colours.h"
#include "zdm/ui/message_box.h"

#include <QColor>

#include <deque>
#include <functional>
#include <vector>

namespace zdm::test {

struct Note {
    Message message;
    int id, x, y;
    friend bool operator==(const Note&, const Note&) = default;
};

// The canvas background and the box fill of the true colours, as the pictures show them.
inline const QColor kBackground = colours::toQColor(colours::kTrueColours.canvas_background);
inline const QColor kFill = colours::toQColor(colours::kTrueColours.box_fill);

// Records every notification; the answer to WM_OBJ_CLICK comes from clickAnswer.
class Recorder : public NotificationHandler {
public:
    int notify(Message message, ObjectKind kind, int id, int x, int y) override {
        notes.push_back({message, id, x, y});
        kinds.push_back(kind);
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
    std::vector<ObjectKind> kinds; // of each note
    int clickAnswer = 0;
    std::function<void(const Note&)> onNote;
};

// Message boxes answered from a queue (Ok once it is empty), every request kept.
struct ScriptedMessages {
    std::vector<MessageRequest> asked;
    std::deque<MessageAnswer> answers;

    MessageFunction function() {
        return [this](const MessageRequest& request) {
            asked.push_back(request);
            if (answers.empty()) return MessageAnswer::Ok;
            const MessageAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        };
    }
};

} // namespace zdm::test
