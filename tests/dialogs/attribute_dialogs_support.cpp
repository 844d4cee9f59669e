/*
 * Carries out the steps the dialog tests share: filling the model through its editor, and reading
 * or driving controls by their id. Model helpers go through the same editor that the dialogs use
 * and return the new ids. Control helpers report a missing control as a test failure with its id.
 * Message boxes are answered at once and their texts collected in the fixture. A modal attribute
 * dialog is answered from a timer, which has to be set before the action that opens it.
 */
#include "attribute_dialogs_support.h"

#include "zdm/ui/dialog_template.h"
#include "zdm/ui/model_text.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace zdm::test {

AttributeDialogsTest::AttributeDialogsTest() {
    // Answering at once keeps a message box from blocking the test. Texts are kept in order until
    // a test clears them.
    env.ask = [this](const MessageRequest& request) {
        messages.push_back(request.text);
        return MessageAnswer::Ok;
    };
}

std::int16_t AttributeDialogsTest::attribute(const std::string& logical,
                                             const std::string& physical, std::int16_t type,
                                             std::int16_t length, std::int16_t decimals,
                                             std::int16_t parent) {
    const EditOutcome made =
        editor.createAttribute(parent, logical, physical,
                               {.data_type_id = type, .length = length, .decimals = decimals}, "");
    EXPECT_TRUE(made.done) << logical;
    return made.id;
}

std::int16_t AttributeDialogsTest::table(const std::string& physical,
                                         std::vector<std::int16_t> attributes) {
    const EditOutcome made = editor.createEntity(0, 0);
    EXPECT_TRUE(made.done);
    // An entity is created without a name, so it is named in a second step, with the same text as
    // logical and physical name.
    editor.changeEntity(made.id, physical, physical, "");
    for (std::int16_t id : attributes)
        EXPECT_TRUE(editor.addColumn(made.id, id, 0).done);
    return made.id;
}

const Attribute& AttributeDialogsTest::stored(std::int16_t id) const {
    // Gives the returned reference something valid to point to when the id is unknown; the test
    // then fails but does not crash.
    static const Attribute none;
    const Attribute* attribute = model.findAttribute(id);
    EXPECT_NE(attribute, nullptr) << id;
    return attribute ? *attribute : none;
}

void clickButton(QWidget* dialog, int id) {
    auto* button = dialogControl<QPushButton>(dialog, id);
    // ASSERT leaves only this function, so the calling test goes on after the failure.
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

void chooseType(AttributeDialog& dialog, const QString& display_name) {
    auto* list = dialogControl<QComboBox>(&dialog, IDC_ATR_DATA_TYPE);
    const int index = list->findText(display_name);
    ASSERT_GE(index, 0) << display_name.toStdString();
    list->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so the
    // signal is sent by hand for the dialog to react.
    emit list->activated(index);
}

QString controlText(QWidget* dialog, int id) {
    if (auto* edit = dialogControl<QLineEdit>(dialog, id)) return edit->text();
    if (auto* edit = dialogControl<QPlainTextEdit>(dialog, id)) return edit->toPlainText();
    if (auto* list = dialogControl<QComboBox>(dialog, id)) return list->currentText();
    ADD_FAILURE() << "no control " << id;
    return {};
}

void setControlText(QWidget* dialog, int id, const QString& text) {
    // Lists are not handled here and count as a failure; a data type is chosen with chooseType.
    if (auto* edit = dialogControl<QLineEdit>(dialog, id)) return edit->setText(text);
    if (auto* edit = dialogControl<QPlainTextEdit>(dialog, id)) return edit->setPlainText(text);
    ADD_FAILURE() << "no edit " << id;
}

bool controlEnabled(QWidget* dialog, int id) {
    QWidget* control = dialogControl(dialog, id);
    EXPECT_NE(control, nullptr) << id;
    return control && control->isEnabled();
}

void answerAttributeDialog(std::function<void(AttributeDialog&)> answer, ModalAnswer& result) {
    // The timer fires inside the event loop of the modal dialog. Only a reference to result is
    // kept, so it must outlive that run. With no attribute dialog active, seen keeps its value.
    QTimer::singleShot(0, [answer = std::move(answer), &result] {
        auto* dialog = qobject_cast<AttributeDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        result.seen = true;
        answer(*dialog);
        if (dialog->isVisible()) {
            result.stayed_open = true;
            // Without this the modal loop would never end and the test would hang.
            dialog->reject();
        }
    });
}

} // namespace zdm::test
