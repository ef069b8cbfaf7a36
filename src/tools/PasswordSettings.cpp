/*
 * Reads and writes the generator's options through one defaults store. The constructor registers
 * the fallback values, the setters all end in store, and the length and type getters check what
 * they read because the setters do not. The alphabets come back unchecked, and PasswordGenerator
 * replaces an empty one with the default.
 */
#include "tools/PasswordSettings.h"
#include "platform/NeverDestroyed.h"
#include "platform/UserDefaults.h"
#include "tools/ToolsConstants.h"

using namespace ToolsConstants;

const QString PasswordSettings::defaultSymbolsAlphabet = QStringLiteral("@#$&*-+!?%^._:'\\/{}[]=()<>");
// The same characters as the symbols above, without _ and '.
const QString PasswordSettings::defaultSeparatorAlphabet = QStringLiteral("@#$&*-+!?%^.:\\/{}[]=()<>");

PasswordSettings &PasswordSettings::instance() {
    static NeverDestroyed<PasswordSettings> settings([] { return PasswordSettings(UserDefaults::standard()); });
    return *settings;
}

PasswordSettings::PasswordSettings(UserDefaults &defaults) : m_defaults(defaults) {
    m_defaults.registerDefaults({
        {passwordLengthKey, defaultPasswordLength},
        {passwordTypeKey, defaultPasswordType},
        {excludeSimilarCharactersKey, false},
        {symbolsAlphabetKey, defaultSymbolsAlphabet},
        {separatorAlphabetKey, defaultSeparatorAlphabet},
    });
}

// The bounds repeat minLength and maxLength of GeneratePasswordModel and must change with them.
qint64 PasswordSettings::passwordLength() const {
    const qint64 length = m_defaults.integerForKey(passwordLengthKey);
    return length >= 8 && length <= 64 ? length : defaultPasswordLength;
}

// A new type in PasswordGenerator needs a wider check here, or it would read back as the default.
qint64 PasswordSettings::passwordType() const {
    const qint64 type = m_defaults.integerForKey(passwordTypeKey);
    return type >= 0 && type <= 3 ? type : defaultPasswordType;
}

bool PasswordSettings::excludeSimilarCharacters() const {
    return m_defaults.boolForKey(excludeSimilarCharactersKey);
}

QString PasswordSettings::symbolsAlphabet() const {
    return m_defaults.stringForKey(symbolsAlphabetKey);
}

QString PasswordSettings::separatorAlphabet() const {
    return m_defaults.stringForKey(separatorAlphabetKey);
}

void PasswordSettings::setPasswordLength(qint64 length) {
    store(passwordLengthKey, length);
}

void PasswordSettings::setPasswordType(qint64 type) {
    store(passwordTypeKey, type);
}

void PasswordSettings::setExcludeSimilarCharacters(bool exclude) {
    store(excludeSimilarCharactersKey, exclude);
}

void PasswordSettings::setSymbolsAlphabet(const QString &alphabet) {
    store(symbolsAlphabetKey, alphabet);
}

void PasswordSettings::setSeparatorAlphabet(const QString &alphabet) {
    store(separatorAlphabetKey, alphabet);
}

// The notice goes out last, so an observer that reads the setting on it finds the new value. It is
// posted even when the value is the same as before.
void PasswordSettings::store(const QString &key, const QVariant &value) {
    m_defaults.setObject(key, value);
    m_defaults.synchronize();
    notifyUpdateAsync(key);
}
