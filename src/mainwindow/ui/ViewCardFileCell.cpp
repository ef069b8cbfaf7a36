/*
 * Shows an attached file's name beside a save button. setFile() keeps the file, and a click passes
 * its bytes and name to SaveDataFlow::save().
 */
#include "mainwindow/ui/ViewCardFileCell.h"

#include "mainwindow/ui/SaveDataFlow.h"
#include "platform/Strings.h"
#include "shell/ui/Outlet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

ViewCardFileCell::ViewCardFileCell(QWidget *parent)
    : QWidget(parent), m_nameField(Outlet::named(new QLabel(this), QStringLiteral("nameField"))),
      m_saveButton(Outlet::named(new QPushButton(Strings::localized(QStringLiteral("save_button")), this),
                                 QStringLiteral("saveButton"))) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 4, 16, 4);
    layout->addWidget(m_nameField, 1);
    layout->addWidget(m_saveButton);
    connect(m_saveButton, &QPushButton::clicked, this, &ViewCardFileCell::saveButtonDidClick);
}

void ViewCardFileCell::setFile(const XFilePtr &file) {
    m_file = file;
    // The file must not be null, as its name is read right away.
    m_nameField->setText(file->name());
}

void ViewCardFileCell::saveButtonDidClick() {
    // A click before setFile() has been called does nothing.
    if (!m_file)
        return;
    // The bytes are requested at the click, not in setFile(), so showing the row does not ask for
    // them.
    SaveDataFlow::save(window(), m_file->data().value_or(QByteArray()), m_file->name(),
                       QStringLiteral("file_saved_message"));
}
