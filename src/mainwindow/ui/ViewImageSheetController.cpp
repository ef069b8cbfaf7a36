/*
 * Shows one picture, decoded from bytes held in memory, in a scrolling sheet with a save and a
 * close button. The constructor only keeps the bytes; the widgets are made in buildSheet(), so the
 * view and button pointers are null until that has run. Saving passes on the bytes as they were
 * given and not the decoded picture, so it does not depend on whether they could be decoded.
 */
#include "mainwindow/ui/ViewImageSheetController.h"

#include "mainwindow/ui/SaveDataFlow.h"
#include "platform/Strings.h"
#include "shell/ui/Outlet.h"
#include "widgets/SheetLayout.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

ViewImageSheetController::ViewImageSheetController(const QByteArray &data, QObject *parent)
    : SheetController(parent), m_data(data) {}

void ViewImageSheetController::buildSheet(QDialog *dialog) {
    dialog->setObjectName(QStringLiteral("ViewImageSheetController"));
    auto *layout = new QVBoxLayout(dialog);
    QLabel *title = SheetLayout::addTitle(layout, dialog);
    title->setText(Strings::localized(QStringLiteral("view_image_title")));
    m_imageView = Outlet::named(new QLabel, QStringLiteral("imageView"));
    m_imageView->setAlignment(Qt::AlignCenter);
    QImage image;
    // Bytes that are no image leave the view empty.
    if (image.loadFromData(m_data))
        m_imageView->setPixmap(QPixmap::fromImage(image));
    auto *scroll = new QScrollArea(dialog);
    scroll->setWidget(m_imageView);
    // Lets the label grow to fill the viewport, so a picture smaller than the sheet is centred by
    // the label's own alignment.
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignCenter);
    // Used only when there is no primary screen; otherwise the limit is 80% of its free area, so
    // 1920x1040 gives 1536x832.
    QSize available(900, 700);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        available = screen->availableGeometry().size() * 0.8;
    // With that limit a 3000x100 picture is cut to 1536x100, raised to 1536x150 and ends as
    // 1540x154; the rest is reached by scrolling. An undecoded image counts as 0x0 and gives
    // 204x154.
    scroll->setMinimumSize(image.size().boundedTo(available).expandedTo(QSize(200, 150)) + QSize(4, 4));
    layout->addWidget(scroll, 1);

    auto *buttons = new QDialogButtonBox(dialog);
    m_saveButton = Outlet::named(
        buttons->addButton(Strings::localized(QStringLiteral("save_button")), QDialogButtonBox::ActionRole),
        QStringLiteral("saveButton"));
    m_closeButton = Outlet::named(
        buttons->addButton(Strings::localized(QStringLiteral("close_button")), QDialogButtonBox::RejectRole),
        QStringLiteral("closeButton"));
    m_closeButton->setDefault(true);
    layout->addWidget(buttons);
    connect(m_saveButton, &QPushButton::clicked, this, &ViewImageSheetController::saveButtonDidClick);
    connect(m_closeButton, &QPushButton::clicked, this, &ViewImageSheetController::closeButtonDidClick);
}

void ViewImageSheetController::saveButtonDidClick() {
    SaveDataFlow::save(dialog(), m_data, QStringLiteral("image.jpg"), QStringLiteral("image_saved_message"));
}

void ViewImageSheetController::closeButtonDidClick() {
    endSheet();
}
