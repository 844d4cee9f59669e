// The widget boundary: the model keeps every text as code page 1250 bytes, widgets show
// Unicode. Every text that goes into or comes out of a widget passes through these two.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace zdm {

QString fromModelText(std::string_view cp1250);
QString fromModelText(const char* cp1250); // null gives an empty text
// Characters code page 1250 cannot hold become "?".
std::string toModelText(const QString& text);

// Multi-line texts (descriptions): the model keeps each line break as CR LF, a text widget
// as LF.
QString fromModelLines(std::string_view cp1250);
std::string toModelLines(QString text);

} // namespace zdm
