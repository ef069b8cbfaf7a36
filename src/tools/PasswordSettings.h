#pragma once
#include "foundation/ObservableModel.h"
#include <QString>

class UserDefaults;

// The generator's choices, kept in the user defaults. Each setter writes its key, flushes the
// defaults to disk and posts the key itself as update name on the main queue.
class PasswordSettings : public ObservableModel {
public:
    static PasswordSettings &instance();
    // Settings over another defaults store (tests).
    explicit PasswordSettings(UserDefaults &defaults);

    static constexpr qint64 defaultPasswordLength = 12;
    static constexpr qint64 defaultPasswordType = 2;
    static const QString defaultSymbolsAlphabet;
    static const QString defaultSeparatorAlphabet;

    // 8..64; anything else stored reads as 12.
    qint64 passwordLength() const;
    // 0..3; anything else stored reads as 2.
    qint64 passwordType() const;
    bool excludeSimilarCharacters() const;
    // As stored, the empty text included.
    QString symbolsAlphabet() const;
    QString separatorAlphabet() const;

    // Stored as given, unchecked.
    void setPasswordLength(qint64 length);
    void setPasswordType(qint64 type);
    void setExcludeSimilarCharacters(bool exclude);
    void setSymbolsAlphabet(const QString &alphabet);
    void setSeparatorAlphabet(const QString &alphabet);

private:
    void store(const QString &key, const QVariant &value);
    UserDefaults &m_defaults;
};
