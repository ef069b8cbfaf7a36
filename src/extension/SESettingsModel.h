#pragma once

#include <QString>

class PasswordGenerator;
class PasswordSettings;
class UserDefaults;

// The extension's own settings, in defaults of its own that the application never reads
// ($XDG_CONFIG_HOME/Kestrova/Extension.conf). The generator's settings live there too, under the
// application's keys. Main thread.
class SESettingsModel {
public:
    static SESettingsModel &instance();
    explicit SESettingsModel(UserDefaults &defaults);
    ~SESettingsModel();
    SESettingsModel(SESettingsModel &&) noexcept;

    // The extension's defaults store.
    static UserDefaults &extensionDefaults();
    UserDefaults &defaults() const { return *m_defaults; }

    bool isHidePasswords() const;
    void setIsHidePasswords(bool hide);
    bool isCopyOtp() const;
    void setIsCopyOtp(bool copy);
    // "off", "ask" or "auto"; anything else stored reads as "ask".
    QString savePasswords() const;
    void setSavePasswords(const QString &option);

    QString reportProblemUrl() const;
    QString helpUrl() const;

    PasswordSettings &passwordSettings();
    PasswordGenerator &passwordGenerator();

private:
    UserDefaults *m_defaults;
    PasswordSettings *m_passwordSettings = nullptr;
    PasswordGenerator *m_passwordGenerator = nullptr;
};
