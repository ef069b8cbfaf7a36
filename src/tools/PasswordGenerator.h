#pragma once
#include <QString>
#include <QStringList>
#include <optional>

class PasswordSettings;

// Makes new passwords of four types and keeps the history of those the user accepted:
//   0 memorable (words, a number and one repeated separator), 1 letters and digits,
//   2 letters, digits and symbols (any other value too), 3 digits only.
// Every draw is a uniform choice from the system's cryptographically secure generator.
// Main thread, and the erase task; nothing is locked.
class PasswordGenerator {
public:
    static PasswordGenerator &instance();
    // A generator reading other settings (tests).
    explicit PasswordGenerator(PasswordSettings &settings);

    // The empty text for length 0, whatever the type.
    QString passwordWithLength(qint64 length, qint64 type);

    // Accepted passwords, oldest first; memory only.
    const QStringList &history() const { return m_history; }
    void addPasswordToHistory(const QString &password);
    void clearHistory();
    void eraseData();

    // Uniform integer in [0, bound) without modulo bias; 0 for a bound of 0.
    static quint32 randomUniform(quint32 bound);

    // Internal steps, public for tests.
    QString memorablePasswordWithLength(qint64 length);
    QString randomPasswordWithLength(qint64 length, qint64 type);
    QList<QStringList> alphabetsForType(qint64 type) const;
    std::optional<QString> dictionaryWordWithMaxLength(qint64 maxLength);
    QString randomNumberWithMaxLength(qint64 maxDigits);
    QString symbolsAlphabet() const;
    QString separatorAlphabet() const;
    const QStringList &dictionary();

private:
    // An alphabet as its characters: a pair of surrogates stays one character.
    static QStringList characters(const QString &alphabet);
    static QString pick(const QStringList &alphabet);

    PasswordSettings &m_settings;
    QStringList m_dictionary;
    bool m_dictionaryLoaded = false;
    QStringList m_history;
};
