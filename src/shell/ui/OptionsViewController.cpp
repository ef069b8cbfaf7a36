/*
 * Builds the options pane and connects its controls to an OptionsPaneModel, which reads and writes
 * the settings. Most controls come from checkBox() and popup(), which take a getter for the first
 * value and a setter for later changes. The database and label popups are filled from live data
 * instead, at construction and whenever the pane is shown. The label list depends on the default
 * database, so it is filled after the database popup and again when that choice changes. Messages
 * appear as sheets on the pane's window.
 */
#include "shell/ui/OptionsViewController.h"

#include "foundation/MiscUtils.h"
#include "foundation/SettingsModel.h"
#include "platform/Strings.h"
#include "platform/ui/CustomAlert.h"
#include "shell/LanguageModel.h"
#include "shell/ShellNames.h"
#include "shell/ui/Outlet.h"
#include "shell/ui/PaneWidgets.h"
#include "storage/DataSource.h"
#include "storage/DataSourceFactory.h"
#include "storage/MLabel.h"
#include "storage/MLabelFactory.h"
#include "storage/MLabelList.h"
#include "storage/Model.h"
#include "storage/WebsiteIconModel.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"
#include "sync/EntryStateModel.h"
#include "sync/MDatabase.h"
#include "sync/ManageDatabasesModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Kept for the process: every instance of the pane redraws the database current at that moment.
void redrawCurrentDatabase() {
    // Created on the first call and shared by later ones. With no model there is nothing to
    // redraw, and the call does nothing.
    static const std::shared_ptr<DataSource> source = DataSourceFactory::currentSource();
    if (const auto model = source->model())
        model->simulateUpdate();
}
} // namespace

OptionsViewController::OptionsViewController(QWidget *parent)
    : QWidget(parent), m_model(SettingsModel::instance(), LanguageModel::instance()) {
    setObjectName(QStringLiteral("OptionsViewController"));
    // Set before any control is connected, so the model has its redraw function by the time a
    // setter can run.
    m_model.setRedraw(&redrawCurrentDatabase);

    QGroupBox *interface = PaneWidgets::box(QStringLiteral("interface_prompt"), this);
    m_languagePopup = Outlet::named(new QComboBox(interface), QStringLiteral("language_prompt"));
    // The current language is found by its name in the list; indexOf() gives -1 when it is not
    // there.
    PaneWidgets::fill(m_languagePopup, m_model.languageNames(),
                      int(m_model.languageNames().indexOf(m_model.currentLanguage())));
    // activated is sent only when the user picks an entry, so filling a popup from code does not
    // write a setting back.
    connect(m_languagePopup, &QComboBox::activated, this,
            [this](int index) { languageDidChange(m_languagePopup->itemText(index)); });
    m_defaultDatabasePopup = Outlet::named(new QComboBox(interface), QStringLiteral("default_database_prompt"));
    connect(m_defaultDatabasePopup, &QComboBox::activated, this, [this](int index) {
        // The labels belong to a database, so the label popup is refilled, but only when the model
        // returns true for the new choice.
        if (m_model.setDefaultDatabaseIndex(index))
            fillDefaultLabelPopup();
    });
    m_defaultLabelPopup = Outlet::named(new QComboBox(interface), QStringLiteral("default_label_prompt"));
    connect(m_defaultLabelPopup, &QComboBox::activated, this,
            [this](int index) { m_model.setDefaultLabelIndex(index); });
    // Database first: the label popup is filled from whichever database is the default.
    fillDefaultDatabasePopup();
    fillDefaultLabelPopup();

    auto *interfaceLayout = new QFormLayout(interface);
    interfaceLayout->addRow(localized("language_prompt"), m_languagePopup);
    interfaceLayout->addRow(localized("default_database_prompt"), m_defaultDatabasePopup);
    interfaceLayout->addRow(localized("default_label_prompt"), m_defaultLabelPopup);
    // The title list and the two index methods must agree on order, since the popup passes only
    // the row number to the setter.
    interfaceLayout->addRow(localized("cards_subtitle_prompt"),
                            popup("cards_subtitle_prompt", OptionsPaneModel::cardsSubtitleTitles(),
                                  &OptionsPaneModel::cardsSubtitleIndex, &OptionsPaneModel::setCardsSubtitleIndex));
    interfaceLayout->addRow(localized("warn_expiring_cards_prompt"),
                            popup("warn_expiring_cards_prompt", OptionsPaneModel::warnExpiringCardsTitles(),
                                  &OptionsPaneModel::warnExpiringCardsIndex,
                                  &OptionsPaneModel::setWarnExpiringCardsIndex));
    // A row without a label of its own: the check box carries its text and spans both columns.
    interfaceLayout->addRow(checkBox("favorites_at_top_setting", &OptionsPaneModel::isFavoritesAtTop,
                                     &OptionsPaneModel::setIsFavoritesAtTop));
    interfaceLayout->addRow(
        checkBox("hide_passwords_setting", &OptionsPaneModel::isHidePasswords, &OptionsPaneModel::setIsHidePasswords));
    interfaceLayout->addRow(
        checkBox("show_card_count_setting", &OptionsPaneModel::isShowCardCount, &OptionsPaneModel::setIsShowCardCount));

    QGroupBox *search = PaneWidgets::box(QStringLiteral("search_text"), this);
    auto *searchLayout = new QFormLayout(search);
    searchLayout->addRow(
        checkBox("global_search_setting", &OptionsPaneModel::isGlobalSearch, &OptionsPaneModel::setIsGlobalSearch));
    searchLayout->addRow(localized("search_preview_setting"),
                         popup("search_preview_setting", OptionsPaneModel::searchPreviewTitles(),
                               &OptionsPaneModel::searchPreviewIndex, &OptionsPaneModel::setSearchPreviewIndex));
    searchLayout->addRow(checkBox("search_by_labels_setting", &OptionsPaneModel::isSearchByLabels,
                                  &OptionsPaneModel::setIsSearchByLabels));
    searchLayout->addRow(checkBox("search_passwords_setting", &OptionsPaneModel::isSearchPasswords,
                                  &OptionsPaneModel::setIsSearchPasswords));

    QGroupBox *icons = PaneWidgets::box(QStringLiteral("icons_prompt"), this);
    auto *clearCacheButton =
        Outlet::named(new QPushButton(localized("clear_cache_button"), icons), QStringLiteral("clear_cache_button"));
    connect(clearCacheButton, &QPushButton::clicked, this, &OptionsViewController::clearCache);
    auto *iconsRow = new QHBoxLayout(icons);
    // The helpers create their widgets as children of the pane; adding them to a group's layout
    // moves them into that group.
    iconsRow->addWidget(checkBox("use_website_icons_setting", &OptionsPaneModel::isUseWebsiteIcons,
                                 &OptionsPaneModel::setIsUseWebsiteIcons));
    // The stretch takes up the spare width and pushes the button to the right end of the row.
    iconsRow->addStretch();
    iconsRow->addWidget(clearCacheButton);

    auto *autoStartField = new QLabel(localized("auto_start_text"), this);
    autoStartField->setWordWrap(true);
    auto *bottomRow = new QHBoxLayout;
    bottomRow->addWidget(autoStartField, 1);
    bottomRow->addWidget(PaneWidgets::helpButton(ShellNames::Help::options, this));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(interface);
    layout->addWidget(search);
    layout->addWidget(icons);
    layout->addStretch();
    // The row was created without a parent; adding it here makes the outer layout its owner.
    layout->addLayout(bottomRow);
}

// One key serves as both the localized text and the object name, so "hide_passwords_setting" also
// names its check box. The getter and setter are member pointers applied to m_model, so a new
// setting needs only a key and its two methods.
QCheckBox *OptionsViewController::checkBox(const char *key, bool (OptionsPaneModel::*getter)() const,
                                           void (OptionsPaneModel::*setter)(bool)) {
    auto *button = Outlet::named(new QCheckBox(localized(key), this), QString::fromLatin1(key));
    // Set before connecting: toggled is also sent for changes made in code, and the initial value
    // would otherwise be written back through the setter.
    button->setChecked((m_model.*getter)());
    // The setter is captured by value, as the parameter is gone when the signal arrives.
    connect(button, &QCheckBox::toggled, this, [this, setter](bool on) { (m_model.*setter)(on); });
    return button;
}

// Works like checkBox() for a choice from a list, with the row index as the value. The key only
// names the widget here; the caller adds the visible prompt as the row's label.
QComboBox *OptionsViewController::popup(const char *key, const QStringList &titles,
                                        int (OptionsPaneModel::*getter)() const,
                                        void (OptionsPaneModel::*setter)(int)) {
    auto *box = Outlet::named(new QComboBox(this), QString::fromLatin1(key));
    PaneWidgets::fill(box, titles, (m_model.*getter)());
    connect(box, &QComboBox::activated, this, [this, setter](int index) { (m_model.*setter)(index); });
    return box;
}

// Refills before the base class handles the event. The other controls keep the values they were
// given at construction or by the user.
void OptionsViewController::showEvent(QShowEvent *event) {
    // Databases and labels may have changed since the pane was last on show.
    fillDefaultDatabasePopup();
    fillDefaultLabelPopup();
    QWidget::showEvent(event);
}

void OptionsViewController::fillDefaultDatabasePopup() {
    QList<OptionsPaneModel::Database> databases;
    for (const auto &database : ManageDatabasesModel::instance().allDatabases())
        databases.append({database->name(), database->displayName()});
    // The model gets the list first, because the titles and the selected index on the next line
    // are taken from it. The index passed back on a choice refers to this same list.
    m_model.setDatabases(databases);
    PaneWidgets::fill(m_defaultDatabasePopup, m_model.databaseTitles(), m_model.defaultDatabaseIndex());
}

// Lists the labels of the default database. If there is none or it is not loaded, the main
// database stands in; if that has no model either, the model is given an empty list.
void OptionsViewController::fillDefaultLabelPopup() {
    std::shared_ptr<DatabaseModel> entry = EntryStateModel::defaultDatabase();
    if (!entry || !entry->isLoaded())
        entry = DatabaseManager::instance().mainDatabaseModel();
    QList<OptionsPaneModel::Label> labels;
    if (entry && entry->model()) {
        // Names only: no count.
        const MLabelList list(*entry->model(), nullptr);
        // The id travels with the name, so labels that share a name remain distinct entries.
        for (const MLabelPtr &label : list.objects())
            labels.append({label->labelId(), label->name()});
    }
    // Set even when empty, so labels of a previously chosen database do not linger in the popup.
    m_model.setLabels(labels);
    PaneWidgets::fill(m_defaultLabelPopup, m_model.labelTitles(), m_model.defaultLabelIndex());
}

void OptionsViewController::languageDidChange(const QString &name) {
    // The message appears only when the model returns true for the chosen name.
    if (m_model.setCurrentLanguage(name))
        showMessage(QStringLiteral("language_change_message"));
}

void OptionsViewController::clearCache() {
    // Erase before redrawing, so that the redraw does not pick up the old cached icons.
    WebsiteIconModel::instance().eraseData();
    redrawCurrentDatabase();
    showMessage(QStringLiteral("cache_cleared_message"));
}

// Takes the key of a localized text, not the text itself. The sheet has only an OK button, so no
// handler is passed for the answer.
void OptionsViewController::showMessage(const QString &key) {
    CustomAlert::beginSheetModal(CustomAlert::alertWithMessage(MiscUtils::appName(), {localized("ok_button")},
                                                               Strings::localized(key),
                                                               CustomAlert::InformationalStyle),
                                 window(), nullptr);
}
