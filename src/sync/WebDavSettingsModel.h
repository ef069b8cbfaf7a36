#pragma once

#include "sync/WebDavSettings.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

// What the WebDAV account sheet shows and does: the provider list, the address fields with a live
// preview of the database file's address, the credentials, and OK, which accepts the account only
// after the connection test passes. The sheet binds its views to this; main thread only.
//
// The fields are copied into the settings on every change; the settings are what the driver stores
// when the sheet ends with success().
class WebDavSettingsModel : public QObject {
    Q_OBJECT
public:
    // protocol() values.
    static constexpr int ProtocolNone = -1;
    static constexpr int ProtocolHttp = 0;
    static constexpr int ProtocolHttps = 1;

    enum class AddressColor { ControlText, SystemRed };

    // Loads the presets, then takes the settings.
    explicit WebDavSettingsModel(const WebDavSettings &settings, QObject *parent = nullptr);

    // The provider presets, title to address; none when the resource is missing or unreadable.
    static QMap<QString, QString> loadClouds(const QString &resource);
    // "<" + the localised "custom_cloud" + ">".
    static QString customCloud();
    // The provider list: the custom entry, then the preset titles in the user's language's order,
    // ignoring case.
    QStringList cloudTitles() const;
    const QMap<QString, QString> &cloudUrls() const { return m_cloudUrls; }

    const WebDavSettings &settings() const { return m_settings; }
    // Shows these settings without the field setters' effects.
    void setSettings(const WebDavSettings &settings);

    const QString &cloud() const { return m_cloud; }
    // A preset fills in https, its host and its folder; the custom entry changes no field.
    void setCloud(const QString &cloud);
    int protocol() const { return m_protocol; }
    void setProtocol(int protocol);
    const std::optional<QString> &host() const { return m_host; }
    void setHost(const std::optional<QString> &host);
    // A whole web address in the server field ("https://dav.example.com:8443/files/", pasted or
    // typed) goes into the protocol, server, port and folder fields; false when the server field
    // holds no such address. The sheet calls it after a paste and when the field is left.
    bool takeApartHost();
    const std::optional<QString> &port() const { return m_port; }
    void setPort(const std::optional<QString> &port);
    const std::optional<QString> &localPath() const { return m_localPath; }
    void setLocalPath(const std::optional<QString> &localPath);
    const std::optional<QString> &userName() const { return m_userName; }
    void setUserName(const std::optional<QString> &userName);
    const std::optional<QString> &password() const { return m_password; }
    void setPassword(const std::optional<QString> &password);

    // The address of "Kestrova.db" under these settings, or the localised "invalid_address_text";
    // empty while no server is typed.
    const QString &address() const { return m_address; }
    AddressColor addressColor() const { return m_addressColor; }
    bool isOkEnabled() const { return m_isOkEnabled; }
    bool isShowPassword() const { return m_isShowPassword; }
    void setIsShowPassword(bool isShowPassword);

    // Testing: the boxes hide and a progress shows while the connection test runs.
    bool isTesting() const { return m_isTesting; }
    // The last connection test passed.
    bool success() const { return m_success; }
    bool isEnded() const { return m_isEnded; }

    // Runs the connection test on a background queue; the outcome comes as testDidFail() or
    // testDidSucceed(), unless the sheet has ended by then.
    void okButtonDidClick();
    void cancelButtonDidClick();
    // Ends the sheet (once): the driver then reads success() and settings().
    void endSheet();

Q_SIGNALS:
    // Any field, the preview or a state changed.
    void changed();
    // Show the message in an alert ("error_title"); the sheet stays open.
    void testDidFail(const QString &message);
    // Show the host in an alert ("success_title"), then end the sheet.
    void testDidSucceed(const QString &host);
    void ended();

private:
    void fieldDidChange(bool updatesAddress);
    void applySelectedCloud();
    void updateSettings();
    void updateAddress();
    void testDidFinish(bool success, const QString &message);

    QMap<QString, QString> m_cloudUrls;
    WebDavSettings m_settings;
    QString m_cloud;
    int m_protocol = ProtocolNone;
    std::optional<QString> m_host;
    std::optional<QString> m_port;
    std::optional<QString> m_localPath;
    std::optional<QString> m_userName;
    std::optional<QString> m_password;
    QString m_address;
    AddressColor m_addressColor = AddressColor::SystemRed;
    bool m_isOkEnabled = false;
    bool m_isShowPassword = false;
    bool m_isTesting = false;
    bool m_success = false;
    bool m_isEnded = false;
};
