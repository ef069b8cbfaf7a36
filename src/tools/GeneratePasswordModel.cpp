/*
 * Holds a password choice between the first draw and its acceptance. Each change of type or length
 * goes through updatePassword, which replaces m_password, and accept hands on that same text
 * without drawing again.
 */
#include "tools/GeneratePasswordModel.h"

#include "platform/Strings.h"
#include "tools/PasswordGenerator.h"
#include "tools/PasswordSettings.h"

// The getters answer in range whatever is stored, so the first draw has a length of 8 to 64 and a
// type of 0 to 3.
GeneratePasswordModel::GeneratePasswordModel(PasswordGenerator &generator, PasswordSettings &settings)
    : m_generator(generator), m_settings(settings), m_type(settings.passwordType()),
      m_length(settings.passwordLength()) {
    updatePassword();
}

QString GeneratePasswordModel::lengthText() const {
    return Strings::localized(QStringLiteral("length_prompt")) + QLatin1Char(' ') + QString::number(m_length);
}

void GeneratePasswordModel::setType(qint64 type) {
    m_type = type;
    updatePassword();
}

void GeneratePasswordModel::setLength(qint64 length) {
    m_length = length;
    updatePassword();
}

void GeneratePasswordModel::updatePassword() {
    m_password = m_generator.passwordWithLength(m_length, m_type);
}

QString GeneratePasswordModel::accept() {
    m_settings.setPasswordLength(m_length);
    m_settings.setPasswordType(m_type);
    m_generator.addPasswordToHistory(m_password);
    return m_password;
}
