/*
 * Reads and writes the extension's settings through a UserDefaults object that it points to but
 * does not own. The shared instance is bound to the store from extensionDefaults, while the public
 * constructor accepts another store. Setters synchronize after each change. The password settings
 * and the generator are created on first request, belong to this object and work on the same
 * store.
 */
#include "extension/SESettingsModel.h"

#include "autofill/AutofillConstants.h"
#include "extension/ExtensionConstants.h"
#include "platform/NeverDestroyed.h"
#include "platform/UserDefaults.h"
#include "tools/PasswordGenerator.h"
#include "tools/PasswordSettings.h"

#include <QStandardPaths>

SESettingsModel &SESettingsModel::instance() {
    static NeverDestroyed<SESettingsModel> model([] { return SESettingsModel(extensionDefaults()); });
    return *model;
}

UserDefaults &SESettingsModel::extensionDefaults() {
    static NeverDestroyed<UserDefaults> defaults([] {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/Kestrova/Extension.conf");
    });
    return *defaults;
}

SESettingsModel::SESettingsModel(UserDefaults &defaults) : m_defaults(&defaults) {
    // Done in the constructor, so the defaults are registered before a getter can read the store.
    m_defaults->registerDefaults({
        {ExtensionSettingsKey::hidePasswords, true},
        {ExtensionSettingsKey::copyOneTimePassword, true},
        {ExtensionSettingsKey::savePasswords, AutofillSaveOption::ask},
        {ExtensionSettingsKey::reportProblemUrl, ExtensionConstants::defaultReportProblemUrl},
        {ExtensionSettingsKey::helpUrl, ExtensionConstants::defaultHelpUrl},
    });
}

// Ownership of the two lazily built objects moves here and the source is left with null, so its
// destructor deletes nothing; the store pointer is simply copied because neither object owns it.
SESettingsModel::SESettingsModel(SESettingsModel &&other) noexcept
    : m_defaults(other.m_defaults), m_passwordSettings(std::exchange(other.m_passwordSettings, nullptr)),
      m_passwordGenerator(std::exchange(other.m_passwordGenerator, nullptr)) {}

SESettingsModel::~SESettingsModel() {
    // The generator was built on the settings object, so it is deleted before it. Deleting null is
    // harmless when neither was requested.
    delete m_passwordGenerator;
    delete m_passwordSettings;
}

bool SESettingsModel::isHidePasswords() const {
    return m_defaults->boolForKey(ExtensionSettingsKey::hidePasswords);
}

void SESettingsModel::setIsHidePasswords(bool hide) {
    m_defaults->setBool(ExtensionSettingsKey::hidePasswords, hide);
    m_defaults->synchronize();
}

bool SESettingsModel::isCopyOtp() const {
    return m_defaults->boolForKey(ExtensionSettingsKey::copyOneTimePassword);
}

void SESettingsModel::setIsCopyOtp(bool copy) {
    m_defaults->setBool(ExtensionSettingsKey::copyOneTimePassword, copy);
    m_defaults->synchronize();
}

QString SESettingsModel::savePasswords() const {
    const QString option = m_defaults->stringForKey(ExtensionSettingsKey::savePasswords);
    // Two values pass through unchanged; an empty string or an unknown word ends at the final
    // return.
    if (option == AutofillSaveOption::off || option == AutofillSaveOption::automatic)
        return option;
    return AutofillSaveOption::ask;
}

void SESettingsModel::setSavePasswords(const QString &option) {
    m_defaults->setObject(ExtensionSettingsKey::savePasswords, option);
    m_defaults->synchronize();
}

QString SESettingsModel::reportProblemUrl() const {
    return m_defaults->stringForKey(ExtensionSettingsKey::reportProblemUrl);
}

QString SESettingsModel::helpUrl() const {
    return m_defaults->stringForKey(ExtensionSettingsKey::helpUrl);
}

PasswordSettings &SESettingsModel::passwordSettings() {
    if (!m_passwordSettings)
        m_passwordSettings = new PasswordSettings(*m_defaults);
    return *m_passwordSettings;
}

PasswordGenerator &SESettingsModel::passwordGenerator() {
    if (!m_passwordGenerator)
        m_passwordGenerator = new PasswordGenerator(passwordSettings());
    return *m_passwordGenerator;
}
