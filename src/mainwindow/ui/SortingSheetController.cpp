/*
 * Lets the user pick one card order and writes the pick to the settings. run() creates the sheet
 * from the stored order, buildSheet() turns each order into a radio button whose group id is its
 * index, and the OK handler maps the checked id back to a value. m_sorting carries the outcome:
 * first the starting order, then the chosen one, or nothing after Cancel. The callback that run()
 * gives to beginSheet() reads it there.
 */
#include "mainwindow/ui/SortingSheetController.h"

#include "foundation/SettingsModel.h"
#include "foundation/SortingSet.h"
#include "platform/Strings.h"
#include "shell/ui/Outlet.h"
#include "storage/DataSource.h"
#include "storage/DataSourceFactory.h"
#include "storage/Model.h"
#include "widgets/SheetLayout.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

SortingSheetController::SortingSheetController(const QString &sorting, QObject *parent)
    : SheetController(parent), m_sorting(sorting) {}

void SortingSheetController::buildSheet(QDialog *dialog) {
    dialog->setObjectName(QStringLiteral("SortingSheetController"));
    auto *layout = new QVBoxLayout(dialog);
    SheetLayout::addTitle(layout, dialog)->setText(Strings::localized(QStringLiteral("sorting_title")));
    auto *text = Outlet::named(new QLabel(Strings::localized(QStringLiteral("sorting_text")), dialog),
                               QStringLiteral("textField"));
    text->setWordWrap(true);
    layout->addWidget(text);

    m_matrix = new QButtonGroup(dialog);
    const QStringList names = SortingSet::names();
    const QStringList &values = SortingSet::values();
    // The values set the loop's length, so a missing name gives a button without text, not an
    // out-of-range read. The index doubles as the button id that selectRow() and selectedRow()
    // use.
    for (int i = 0; i < values.size(); ++i) {
        auto *radio = Outlet::named(new QRadioButton(names.value(i), dialog), values.at(i));
        m_matrix->addButton(radio, i);
        layout->addWidget(radio);
    }
    const qsizetype current = m_sorting ? values.indexOf(*m_sorting) : -1;
    selectRow(current < 0 ? 0 : int(current));

    auto *buttons = new QDialogButtonBox(dialog);
    auto *cancelButton = Outlet::named(
        buttons->addButton(Strings::localized(QStringLiteral("cancel_button")), QDialogButtonBox::RejectRole),
        QStringLiteral("cancelButton"));
    auto *okButton =
        Outlet::named(buttons->addButton(Strings::localized(QStringLiteral("ok_button")), QDialogButtonBox::AcceptRole),
                      QStringLiteral("okButton"));
    okButton->setDefault(true);
    layout->addWidget(buttons);
    connect(okButton, &QPushButton::clicked, this, [this] {
        // Set before endSheet(), so that whatever runs on closing already finds the choice.
        m_sorting = SortingSet::valueAtIndex(selectedRow());
        endSheet();
    });
    connect(cancelButton, &QPushButton::clicked, this, &SortingSheetController::cancel);
}

int SortingSheetController::selectedRow() const {
    // -1 means either that the sheet is not built yet or that no button is checked.
    return m_matrix ? m_matrix->checkedId() : -1;
}

void SortingSheetController::selectRow(int row) {
    // A row without a button, or a call before buildSheet(), changes nothing.
    if (QAbstractButton *button = m_matrix ? m_matrix->button(row) : nullptr)
        button->setChecked(true);
}

void SortingSheetController::cancel() {
    // Cleared before the base class cancels, since run()'s callback takes an empty value as
    // nothing to store.
    m_sorting.reset();
    SheetController::cancel();
}

SortingSheetController *SortingSheetController::run(QWidget *window) {
    auto *sheet = new SortingSheetController(SettingsModel::instance().sorting());
    sheet->beginSheet(window, [sheet] {
        const std::optional<QString> &chosen = sheet->sorting();
        if (!chosen || *chosen == SettingsModel::instance().sorting())
            return;
        // Stored before the update is simulated, so that lists sorting again read the new order.
        SettingsModel::instance().setSorting(*chosen);
        if (const std::shared_ptr<DataSource> source = DataSourceFactory::currentSource()) {
            if (const std::shared_ptr<Model> model = source->model())
                model->simulateUpdate();
        }
    });
    return sheet;
}
