/*
 * Keeps the account sheet's fields, the settings built from them and the address preview in step,
 * and runs the connection test. The field setters store one value and go through fieldDidChange(),
 * which rebuilds the settings, then the preview and the OK state, and then signals changed().
 * setSettings() goes the other way, from settings to fields. OK hands a copy of the settings to a
 * test queue, and the result comes back on the main queue to testDidFinish(). endSheet() sets a
 * flag that makes later results and OK clicks do nothing.
 */
#include "sync/WebDavSettingsModel.h"

#include "platform/DispatchQueue.h"
#include "platform/Strings.h"
#include "sync/SyncNames.h"
#include "sync/WebDavDriver.h"

#include <QCollator>
#include <QFile>
#include <QPointer>
#include <QUrl>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

const QString httpScheme = QStringLiteral("http");
const QString httpsScheme = QStringLiteral("https");
const QString httpsPrefix = QStringLiteral("https://");

// The connection test blocks its thread while each request runs on the main queue, so it runs on a
// queue of its own. Never destroyed: a test may still be waiting when the program ends.
DispatchQueue &testQueue() {
    static DispatchQueue *queue = new DispatchQueue(QStringLiteral("WebDavTest"));
    return *queue;
}

} // namespace

WebDavSettingsModel::WebDavSettingsModel(const WebDavSettings &settings, QObject *parent)
    : QObject(parent), m_cloudUrls(loadClouds(SyncNames::WebDav::presetsResource)) {
    // The presets must be loaded by now: setSettings() looks the provider title up in them.
    setSettings(settings);
}

QMap<QString, QString> WebDavSettingsModel::loadClouds(const QString &resource) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto root = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
    QMap<QString, QString> clouds;
    if (!root.is_object())
        return clouds;
    for (const auto &[title, address] : root.items()) {
        if (address.is_string())
            clouds.insert(QString::fromStdString(title), QString::fromStdString(address.get<std::string>()));
    }
    return clouds;
}

QString WebDavSettingsModel::customCloud() {
    return QStringLiteral("<%1>").arg(Strings::localized(QStringLiteral("custom_cloud")));
}

QStringList WebDavSettingsModel::cloudTitles() const {
    QStringList titles = m_cloudUrls.keys();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(titles.begin(), titles.end(),
              [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    // Added after the sort, so that the custom entry stays first whatever the collation makes of
    // its title.
    titles.prepend(customCloud());
    return titles;
}

void WebDavSettingsModel::setSettings(const WebDavSettings &settings) {
    m_settings = settings;
    // A title that is not among the presets shows as the custom entry, while m_settings keeps that
    // title until updateSettings() next runs.
    m_cloud = settings.cloud && m_cloudUrls.contains(*settings.cloud) ? *settings.cloud : customCloud();
    m_protocol = settings.protocol == httpScheme    ? ProtocolHttp
                 : settings.protocol == httpsScheme ? ProtocolHttps
                                                    : ProtocolNone;
    m_host = settings.host;
    m_port = settings.port;
    m_localPath = settings.localPath;
    m_userName = settings.userName;
    m_password = settings.password;
    updateAddress();
    m_isOkEnabled = m_settings.isValid();
    Q_EMIT changed();
}

void WebDavSettingsModel::setCloud(const QString &cloud) {
    m_cloud = cloud;
    applySelectedCloud();
    Q_EMIT changed();
}

void WebDavSettingsModel::applySelectedCloud() {
    const auto preset = m_cloudUrls.constFind(m_cloud);
    if (preset == m_cloudUrls.constEnd())
        return;
    // m_cloud already holds the new title, so the settings rebuilt by these setters carry it. Each
    // setter signals changed(), so listeners see the preset partly filled in before the last one.
    setProtocol(ProtocolHttps);
    // Without its scheme the address is split at the first slash: "dav.example.com/files/" gives
    // host "dav.example.com" and folder "files/", whose end slash goes when the address is built.
    const QString rest = preset->startsWith(httpsPrefix) ? preset->mid(httpsPrefix.size()) : *preset;
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        setHost(rest);
        setPort(std::nullopt);
        setLocalPath(std::nullopt);
    } else {
        setHost(rest.left(slash));
        setPort(std::nullopt);
        setLocalPath(rest.mid(slash + 1));
    }
}

void WebDavSettingsModel::setProtocol(int protocol) {
    m_protocol = protocol;
    fieldDidChange(true);
}

void WebDavSettingsModel::setHost(const std::optional<QString> &host) {
    m_host = host;
    fieldDidChange(true);
}

// Works on a trimmed copy and changes no field until the address has passed the checks, so a false
// return leaves the model as it was.
bool WebDavSettingsModel::takeApartHost() {
    const QString text = m_host.value_or(QString()).trimmed();
    if (!text.contains(QLatin1String("://")))
        return false;
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != httpScheme && scheme != httpsScheme))
        return false;
    // The fields are assigned directly instead of through the setters, so that listeners get one
    // changed() with the whole address taken apart.
    m_protocol = scheme == httpsScheme ? ProtocolHttps : ProtocolHttp;
    m_host = url.host();
    // url.port() is -1 when the address names no port; the field is then cleared, so an earlier
    // port does not stay with the new server.
    m_port = url.port() > 0 ? std::optional<QString>(QString::number(url.port())) : std::nullopt;
    const QString folder = WebDavSettings::sanitizedPath(url.path(QUrl::FullyDecoded));
    m_localPath = folder.isEmpty() ? std::nullopt : std::optional<QString>(folder);
    // A user name typed before stays unless the address brings its own.
    if (!url.userName().isEmpty())
        m_userName = url.userName(QUrl::FullyDecoded);
    fieldDidChange(true);
    return true;
}

void WebDavSettingsModel::setPort(const std::optional<QString> &port) {
    m_port = port;
    fieldDidChange(true);
}

void WebDavSettingsModel::setLocalPath(const std::optional<QString> &localPath) {
    m_localPath = localPath;
    fieldDidChange(true);
}

void WebDavSettingsModel::setUserName(const std::optional<QString> &userName) {
    m_userName = userName;
    fieldDidChange(false);
}

void WebDavSettingsModel::setPassword(const std::optional<QString> &password) {
    m_password = password;
    fieldDidChange(false);
}

void WebDavSettingsModel::setIsShowPassword(bool isShowPassword) {
    m_isShowPassword = isShowPassword;
    Q_EMIT changed();
}

void WebDavSettingsModel::fieldDidChange(bool updatesAddress) {
    // Goes first: the preview and isValid() read m_settings, so they would otherwise lag one
    // change behind.
    updateSettings();
    if (updatesAddress)
        updateAddress();
    m_isOkEnabled = m_settings.isValid();
    Q_EMIT changed();
}

void WebDavSettingsModel::updateSettings() {
    m_settings.cloud = m_cloudUrls.contains(m_cloud) ? std::optional<QString>(m_cloud) : std::nullopt;
    m_settings.protocol = m_protocol == ProtocolHttp    ? std::optional<QString>(httpScheme)
                          : m_protocol == ProtocolHttps ? std::optional<QString>(httpsScheme)
                                                        : std::nullopt;
    m_settings.host = m_host;
    m_settings.port = m_port;
    m_settings.localPath = m_localPath;
    m_settings.userName = m_userName;
    m_settings.password = m_password;
}

void WebDavSettingsModel::updateAddress() {
    // Nothing typed yet is not a mistake: the preview stays empty until there is a server.
    if (m_host.value_or(QString()).trimmed().isEmpty()) {
        m_address.clear();
        m_addressColor = AddressColor::ControlText;
        return;
    }
    if (const std::optional<QUrl> url = m_settings.urlForFileName(SyncNames::WebDav::previewFileName)) {
        m_address = url->toString();
        m_addressColor = AddressColor::ControlText;
    } else {
        m_address = Strings::localized(QStringLiteral("invalid_address_text"));
        m_addressColor = AddressColor::SystemRed;
    }
}

void WebDavSettingsModel::okButtonDidClick() {
    // m_isTesting stays set after a passed test, so OK cannot start another one before the sheet
    // ends.
    if (m_isTesting || m_isEnded)
        return;
    m_isTesting = true;
    m_isOkEnabled = false;
    Q_EMIT changed();

    // The worker gets a copy of the settings and does not touch the model. The pointer is looked
    // at again on the main queue, where it is null if the model was destroyed during the test.
    QPointer<WebDavSettingsModel> model(this);
    const WebDavSettings settings = m_settings;
    testQueue().async([model, settings] {
        WebDavDriver driver(settings);
        QString message;
        const bool success = driver.test(&message);
        DispatchQueue::main().async([model, success, message] {
            if (model)
                model->testDidFinish(success, message);
        });
    });
}

void WebDavSettingsModel::testDidFinish(bool success, const QString &message) {
    // A result that arrives after a cancel is dropped, so m_success keeps its earlier value.
    if (m_isEnded)
        return;
    m_success = success;
    if (!success) {
        // The state is reset before testDidFail() goes out, so a listener finds the model ready
        // for another try.
        m_isTesting = false;
        m_isOkEnabled = m_settings.isValid();
        Q_EMIT changed();
        Q_EMIT testDidFail(message);
        return;
    }
    Q_EMIT testDidSucceed(m_settings.host.value_or(QString()));
}

void WebDavSettingsModel::cancelButtonDidClick() {
    endSheet();
}

void WebDavSettingsModel::endSheet() {
    if (m_isEnded)
        return;
    // Set before the signal, so a listener that calls endSheet() again does not cause a second
    // ended().
    m_isEnded = true;
    Q_EMIT ended();
}
