#include "zdm/ui/plain_text_edit.h"

#include "zdm/ui/model_text.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include <memory>

namespace zdm {

void limitModelPlainText(QPlainTextEdit& edit, int max_bytes) {
    auto accepted = std::make_shared<QString>(edit.toPlainText());
    auto accepted_bytes = std::make_shared<std::size_t>(toModelLines(edit.toPlainText()).size());
    auto cursor = std::make_shared<int>(edit.textCursor().position());
    QObject::connect(&edit, &QPlainTextEdit::cursorPositionChanged, &edit,
                     [&edit, cursor] { *cursor = edit.textCursor().position(); });
    QObject::connect(&edit, &QPlainTextEdit::textChanged, &edit,
                     [&edit, max_bytes, accepted, accepted_bytes, cursor] {
                         // A longer text the model already had may still shrink.
                         const std::size_t bytes = toModelLines(edit.toPlainText()).size();
                         if (bytes <= static_cast<std::size_t>(max_bytes) ||
                             bytes <= *accepted_bytes) {
                             *accepted_bytes = bytes;
                             *accepted = edit.toPlainText();
                             return;
                         }
                         const int place = std::min<int>(*cursor, accepted->size());
                         edit.setPlainText(*accepted);
                         QTextCursor back = edit.textCursor();
                         back.setPosition(place);
                         edit.setTextCursor(back);
                     });
}

} // namespace zdm
