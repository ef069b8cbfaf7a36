/*
 * Shows the folder choice of a Google Drive sign-in as a window-modal dialog and keeps no choice
 * of its own. Clicks go to the model, and the model's changed signal comes back to update(), which
 * sets the radio buttons and the Next button from the model's state. Next and Cancel do not close
 * the dialog themselves: it closes when the model reports that it ended or is destroyed. A close
 * that starts at the dialog passes through done(), which first cancels a model that is still
 * running.
 */
#include "sync/ui/GDriveSheetController.h"

#include "platform/ui/CustomAlert.h"
#include "platform/ui/Outlet.h"
#include "sync/GDriveDriverSheetModel.h"
#include "sync/SyncNames.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QLabel *wrappedLabel(const QString &text, const QString &name) {
    auto *label = Outlet::named(new QLabel(text), name);
    label->setWordWrap(true);
    return label;
}

} // namespace

GDriveSheetController::GDriveSheetController(GDriveDriverSheetModel *model, QWidget *parent)
    : QDialog(parent), m_model(model) {
    setObjectName(QStringLiteral("GDriveSheetController"));
    setWindowModality(Qt::WindowModal);
    // present() keeps no pointer to the dialog, so closing it is what frees it.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *layout = new QVBoxLayout(this);
    auto *title = wrappedLabel(GDriveDriverSheetModel::title(), QStringLiteral("titleField"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    layout->addWidget(title);
    layout->addWidget(
        wrappedLabel(GDriveDriverSheetModel::databaseLocationText(), QStringLiteral("databaseLocationField")));
    // Both radio buttons become children of this dialog through the layout, which makes them
    // exclude each other without a button group.
    m_appFolderButton = Outlet::named(new QRadioButton(GDriveDriverSheetModel::appFolderButtonTitle()),
                                      QStringLiteral("appFolderButton"));
    layout->addWidget(m_appFolderButton);
    layout->addWidget(wrappedLabel(GDriveDriverSheetModel::appFolderText(), QStringLiteral("appFolderField")));
    m_rootFolderButton = Outlet::named(new QRadioButton(GDriveDriverSheetModel::rootFolderButtonTitle()),
                                       QStringLiteral("rootFolderButton"));
    layout->addWidget(m_rootFolderButton);
    layout->addWidget(wrappedLabel(GDriveDriverSheetModel::rootFolderText(), QStringLiteral("rootFolderField")));
    layout->addWidget(
        wrappedLabel(GDriveDriverSheetModel::restoreLocationText(), QStringLiteral("restoreLocationField")));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel =
        Outlet::named(new QPushButton(GDriveDriverSheetModel::cancelButtonTitle()), QStringLiteral("cancelButton"));
    m_nextButton =
        Outlet::named(new QPushButton(GDriveDriverSheetModel::nextButtonTitle()), QStringLiteral("nextButton"));
    m_nextButton->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(m_nextButton);
    layout->addLayout(buttons);

    // clicked fires for the user's own clicks and not for setChecked(), so update() can set the
    // buttons without sending the choice back to the model.
    connect(m_appFolderButton, &QRadioButton::clicked, this, [this] {
        if (m_model)
            m_model->folderButtonDidClick(SyncNames::gdriveAppFolder);
    });
    connect(m_rootFolderButton, &QRadioButton::clicked, this, [this] {
        if (m_model)
            m_model->folderButtonDidClick(SyncNames::gdriveRootFolder);
    });
    connect(m_nextButton, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->nextButtonDidClick();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->cancelButtonDidClick();
    });
    connect(model, &GDriveDriverSheetModel::changed, this, &GDriveSheetController::update);
    connect(model, &GDriveDriverSheetModel::warningRequested, this, &GDriveSheetController::showWarning);
    // Calls the base class's done() on purpose: the override would look at the model again and
    // could cancel it, while here the model has already finished.
    connect(model, &GDriveDriverSheetModel::ended, this, [this] { QDialog::done(QDialog::Rejected); });
    connect(model, &QObject::destroyed, this, [this] { QDialog::done(QDialog::Rejected); });
    // The changed signal reports later changes only, so the first state has to be read here.
    update();
}

// The controller comes as a plain QObject; when it is not a widget, the active window takes its
// place, and without one the dialog opens with no parent. open() returns at once, so the outcome
// reaches the model and not the caller.
void GDriveSheetController::present(QObject *controller, GDriveDriverSheetModel *model) {
    QWidget *window = qobject_cast<QWidget *>(controller);
    if (!window)
        window = QApplication::activeWindow();
    (new GDriveSheetController(model, window ? window->window() : nullptr))->open();
}

// Escape and the window's close button arrive here through reject(). The isEnded() test keeps a
// model that has already finished from being cancelled a second time.
void GDriveSheetController::done(int result) {
    if (m_model && !m_model->isEnded())
        m_model->cancelButtonDidClick();
    QDialog::done(result);
}

// Hides QWidget::update(): a call on this class refreshes the buttons from the model and is not a
// repaint request.
void GDriveSheetController::update() {
    if (!m_model)
        return;
    // While no location is chosen the optional is empty and equals neither name, so both
    // comparisons give false.
    const std::optional<QString> &selected = m_model->selectedLocation();
    m_appFolderButton->setChecked(selected == SyncNames::gdriveAppFolder);
    m_rootFolderButton->setChecked(selected == SyncNames::gdriveRootFolder);
    m_nextButton->setEnabled(m_model->isOkEnabled());
}

void GDriveSheetController::showWarning() {
    // The answer belongs to the model, not to this dialog, so only the model is captured, through
    // a pointer that turns null if it is deleted while the alert is open.
    QPointer<GDriveDriverSheetModel> model = m_model;
    CustomAlert::beginSheetModal(CustomAlert::alertWithMessage(
                                     GDriveDriverSheetModel::warningMessage(), GDriveDriverSheetModel::warningButtons(),
                                     GDriveDriverSheetModel::warningInformativeText(), CustomAlert::WarningStyle),
                                 this, [model](int answer) {
                                     if (model)
                                         model->warningDidEnd(answer);
                                 });
}
