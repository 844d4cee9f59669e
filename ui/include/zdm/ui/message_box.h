// The message boxes of the program, captioned "Zorvu Data Modeller". Every box goes through
// one replaceable function, so tests answer the questions and read the texts.
#pragma once

#include "zdm/ui/message_texts.h"

#include <QString>

#include <functional>

class QWidget;

namespace zdm {

enum class MessageIcon { None, Error, Warning, Information, Question };
enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel };

struct MessageRequest {
    QWidget* owner = nullptr; // null: a box without an owner window
    MessageIcon icon = MessageIcon::None;
    QString text;
    MessageButtons buttons = MessageButtons::Ok;
    QString caption = QString::fromLatin1(texts::kProgramTitle);
};

using MessageFunction = std::function<MessageAnswer(const MessageRequest&)>;

// Shows a modal QMessageBox with the caption, icon, buttons and text of the request.
MessageAnswer showMessageBox(const MessageRequest& request);

} // namespace zdm
