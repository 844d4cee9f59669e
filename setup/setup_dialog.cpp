#include "setup_dialog.h"

#include "dialog_units.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QPushButton>

namespace zdm::setup {

namespace {

const QColor kBackground(96, 208, 176);
constexpr int kTickMs = 300;

} // namespace

SetupDialog::SetupDialog(QStringList entries, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      entries_(std::move(entries)) {
    setWindowTitle(QStringLiteral("Zorvu Data Modeller Setup"));
    setModal(true);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    setFont(font);
    const BaseUnits units = baseUnits(font);

    QPalette colours = palette();
    colours.setColor(QPalette::Window, kBackground);
    colours.setColor(QPalette::Button, kBackground);
    colours.setColor(QPalette::WindowText, Qt::black);
    colours.setColor(QPalette::ButtonText, Qt::black);
    setPalette(colours);
    setAutoFillBackground(true);

    const QRect frame = fromDialogUnits(units, 50, 30, 200, 130);
    move(frame.topLeft());
    setFixedSize(frame.size());

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("id4"));
    list_->setGeometry(fromDialogUnits(units, 10, 10, 180, 85));
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setSortingEnabled(false);
    list_->setFrameShape(QFrame::Box);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette white = list_->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    list_->setPalette(white);

    close_ = new QPushButton(QStringLiteral("Close"), this);
    close_->setObjectName(QStringLiteral("id3"));
    close_->setGeometry(fromDialogUnits(units, 70, 105, 60, 14));
    close_->setDefault(true);
    close_->setEnabled(false);
    connect(close_, &QPushButton::clicked, this, [this] { done(1); });

    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, &SetupDialog::advance);
    timer_.start();
}

void SetupDialog::advance() {
    if (position_ < entries_.size()) {
        const QString& entry = entries_.at(position_++);
        list_->addItem(entry);
        if (!entry.isEmpty()) list_->setCurrentRow(list_->count() - 1);
        return;
    }
    timer_.stop();
    close_->setEnabled(true);
}

void SetupDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
}

} // namespace zdm::setup
