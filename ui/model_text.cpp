/*
 * Converts between model bytes and QString through UTF-8; the line versions change the breaks
 * while the text is a QString.
 */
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

QString fromModelLines(std::string_view cp1250) {
    QString text = fromModelText(cp1250);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

std::string toModelLines(QString text) {
    // Folding CR LF to LF first keeps an existing CR LF from becoming CR CR LF in the next step.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return toModelText(text);
}

} // namespace zdm
