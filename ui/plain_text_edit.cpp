#include "zdm/ui/plain_text_edit.h"

#include "zdm/ui/model_text.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include <memory>

namespace zdm {

namespace {

std::size_t modelBytes(const QPlainTextEdit& edit) {
    return toModelLines(edit.toPlainText()).size();
}

// The last text the limit accepted, and where the cursor was in it.
struct TextLimit {
    QPlainTextEdit& edit;
    std::size_t max_bytes;
    QString accepted;
    std::size_t accepted_bytes;
    int cursor;

    void changed() {
        // A longer text the model already had may still shrink.
        const std::size_t bytes = modelBytes(edit);
        if (bytes <= max_bytes || bytes <= accepted_bytes) {
            accepted = edit.toPlainText();
            accepted_bytes = bytes;
            return;
        }
        const int place = std::min<int>(cursor, accepted.size());
        edit.setPlainText(accepted);
        QTextCursor back = edit.textCursor();
        back.setPosition(place);
        edit.setTextCursor(back);
    }
};

} // namespace

void limitModelPlainText(QPlainTextEdit& edit, int max_bytes) {
    auto limit = std::make_shared<TextLimit>(
        TextLimit{edit, static_cast<std::size_t>(std::max(max_bytes, 0)), edit.toPlainText(),
                  modelBytes(edit), edit.textCursor().position()});
    QObject::connect(&edit, &QPlainTextEdit::cursorPositionChanged, &edit,
                     [limit] { limit->cursor = limit->edit.textCursor().position(); });
    QObject::connect(&edit, &QPlainTextEdit::textChanged, &edit, [limit] { limit->changed(); });
}

} // namespace zdm
