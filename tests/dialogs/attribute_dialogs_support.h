// A model with its editor and a dialog environment whose message boxes are recorded, for the
// tests of the repository dialogs; and answering the attribute dialog that a repository
// dialog opens modally.
#pragma once

#include "modal_dialog_support.h"

#include "zdm/dialogs/attribute_dialog.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace zdm::test {

inline constexpr std::int16_t kChar = 7;     // CHAR(n)
inline constexpr std::int16_t kDate = 10;    // DATE
inline constexpr std::int16_t kDecimal = 15; // DECIMAL(n,p)
inline constexpr std::int16_t kInteger = 22; // INTEGER

// The modal dialog fixture; every message box is answered Ok, whatever its icon.
class AttributeDialogsTest : public ::testing::Test, protected DialogFixture {
protected:
    AttributeDialogsTest();

    std::int16_t attribute(const std::string& logical, const std::string& physical,
                           std::int16_t type = kInteger, std::int16_t length = 0,
                           std::int16_t decimals = 0, std::int16_t parent = 0);
    // A table of the physical name using the attributes as columns.
    std::int16_t table(const std::string& physical, std::vector<std::int16_t> attributes);
    const Attribute& stored(std::int16_t id) const;
};

// Clicks the push button of the control id.
void clickButton(QWidget* dialog, int id);
// Chooses the data type of the display name as a user would (the list tells the dialog).
void chooseType(AttributeDialog& dialog, const QString& display_name);
// Text of a control (edit, multi-line edit or the current item of a list).
QString controlText(QWidget* dialog, int id);
void setControlText(QWidget* dialog, int id, const QString& text);
bool controlEnabled(QWidget* dialog, int id);

// Answers the attribute dialog opened by the next action: `answer` sees it while it is
// modal; a dialog still open afterwards is cancelled (and `stayed_open` tells so).
struct ModalAnswer {
    bool seen = false;
    bool stayed_open = false;
};
void answerAttributeDialog(std::function<void(AttributeDialog&)> answer, ModalAnswer& result);

} // namespace zdm::test
