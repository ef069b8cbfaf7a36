#pragma once

#include <QString>

class PasswordGenerator;
class PasswordSettings;

// What the generator view shows and does: a password of the chosen type and length, made anew at
// every change, and the accept step that stores the choices and keeps the password in the history.
// The settings are stored only on accept: a length or type tried and then cancelled is not kept.
class GeneratePasswordModel {
public:
    static constexpr qint64 minLength = 8;
    static constexpr qint64 maxLength = 64;

    // Starts with the stored type and length and a first password.
    GeneratePasswordModel(PasswordGenerator &generator, PasswordSettings &settings);

    qint64 type() const { return m_type; }
    qint64 length() const { return m_length; }
    const QString &password() const { return m_password; }
    // "Length: 12".
    QString lengthText() const;

    void setType(qint64 type);
    void setLength(qint64 length);
    // A new password with the same type and length (also after the options changed).
    void updatePassword();
    // Stores type and length, adds the password on show to the history and answers it.
    QString accept();

private:
    PasswordGenerator &m_generator;
    PasswordSettings &m_settings;
    qint64 m_type;
    qint64 m_length;
    QString m_password;
};
