/*
 * Builds a sheet with two check boxes, each explained by a text below it, and passes their state
 * to and from SettingsModel. The getters and setters keep no copy of their own, so the sheet and
 * its callers read the same stored values. A toggle is written at once, which leaves the close
 * button only to end the sheet: there is nothing to confirm or take back.
 */
#include "shell/ui/PrivacySheetController.h"

#include "foundation/SettingsModel.h"
#include "platform/Strings.h"
#include "shell/ui/Outlet.h"
#include "widgets/SheetLayout.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PrivacySheetController::PrivacySheetController(QObject *parent) : SheetController(parent) {}

void PrivacySheetController::buildSheet(QDialog *dialog) {
    auto *layout = new QVBoxLayout(dialog);
    m_titleField = SheetLayout::addTitle(layout, dialog);
    m_crashReportingButton = Outlet::named(new QCheckBox(dialog), QStringLiteral("crashReportingButton"));
    m_crashReportingField = Outlet::named(new QLabel(dialog), QStringLiteral("crashReportingField"));
    m_usageStatisticsButton = Outlet::named(new QCheckBox(dialog), QStringLiteral("usageStatisticsButton"));
    m_usageStatisticsField = Outlet::named(new QLabel(dialog), QStringLiteral("usageStatisticsField"));
    // Wrapped text could otherwise be squeezed into a narrow, tall column.
    for (QLabel *text : {m_crashReportingField, m_usageStatisticsField}) {
        text->setWordWrap(true);
        text->setMinimumWidth(360);
    }
    layout->addWidget(m_crashReportingButton);
    layout->addWidget(m_crashReportingField);
    layout->addWidget(m_usageStatisticsButton);
    layout->addWidget(m_usageStatisticsField);
    auto *buttons = new QDialogButtonBox(dialog);
    // The button starts without text and gets its localised one below; the accept role decides its
    // place in the platform's button order.
    m_closeButton =
        Outlet::named(buttons->addButton(QString(), QDialogButtonBox::AcceptRole), QStringLiteral("closeButton"));
    // As the default button it also answers the Enter key.
    m_closeButton->setDefault(true);
    layout->addWidget(buttons);

    m_titleField->setText(Strings::localized(QStringLiteral("privacy_title")));
    m_crashReportingField->setText(Strings::localized(QStringLiteral("crash_reporting_text")));
    m_usageStatisticsField->setText(Strings::localized(QStringLiteral("usage_statistics_text")));
    m_crashReportingButton->setText(Strings::localized(QStringLiteral("crash_reporting_setting")));
    m_usageStatisticsButton->setText(Strings::localized(QStringLiteral("usage_statistics_setting")));
    m_closeButton->setText(Strings::localized(QStringLiteral("close_button")));
    // The stored values are shown before the toggled signals are connected, so opening the sheet
    // does not write the settings back.
    m_crashReportingButton->setChecked(isCrashReporting());
    m_usageStatisticsButton->setChecked(isUsageStatistics());

    connect(m_crashReportingButton, &QCheckBox::toggled, this, &PrivacySheetController::setIsCrashReporting);
    connect(m_usageStatisticsButton, &QCheckBox::toggled, this, &PrivacySheetController::setIsUsageStatistics);
    connect(m_closeButton, &QPushButton::clicked, this, &PrivacySheetController::endSheet);
}

bool PrivacySheetController::isCrashReporting() const {
    return SettingsModel::instance().isCrashReporting();
}

void PrivacySheetController::setIsCrashReporting(bool on) {
    SettingsModel::instance().setIsCrashReporting(on);
}

bool PrivacySheetController::isUsageStatistics() const {
    return SettingsModel::instance().isUsageStatistics();
}

void PrivacySheetController::setIsUsageStatistics(bool on) {
    SettingsModel::instance().setIsUsageStatistics(on);
}
