#include "zdm/ui/plain_text_edit.h"

#include "zdm/ui/model_text.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include <memory>

namespace zdm {

void setModelPlainText(QPlainTextEdit& edit, std::string_view cp1250) {
    QString text = fromModelText(cp1250);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    edit.setPlainText(text);
}

std::string modelPlainText(const QPlainTextEdit& edit) {
    QString text = edit.toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return toModelText(text);
}

void limitModelPlainText(QPlainTextEdit& edit, int max_bytes) {
    auto accepted = std::make_shared<QString>(edit.toPlainText());
    auto accepted_bytes = std::make_shared<std::size_t>(modelPlainText(edit).size());
    auto cursor = std::make_shared<int>(edit.textCursor().position());
    QObject::connect(&edit, &QPlainTextEdit::cursorPositionChanged, &edit,
                     [&edit, cursor] { *cursor = edit.textCursor().position(); });
    QObject::connect(&edit, &QPlainTextEdit::textChanged, &edit,
                     [&edit, max_bytes, accepted, accepted_bytes, cursor] {
                         // A longer text the model already had may still shrink.
                         const std::size_t bytes = modelPlainText(edit).size();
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
