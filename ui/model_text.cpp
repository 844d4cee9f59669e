#include "zdm/ui/model_text.h"

#include "zdm/text.h"

namespace zdm {

QString fromModelText(std::string_view cp1250) {
    return QString::fromStdString(cp1250ToUtf8(cp1250));
}

QString fromModelText(const char* cp1250) {
    return cp1250 ? fromModelText(std::string_view(cp1250)) : QString();
}

std::string toModelText(const QString& text) {
    return utf8ToCp1250(text.toStdString());
}

} // namespace zdm
