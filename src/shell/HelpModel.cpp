/*
 * Answers help requests from a JSON index kept in the settings and refreshes that index over HTTP.
 * Construction and a lookup without an index both call downloadHelp, which decides by itself
 * whether a request is due. The reply goes through setHelpData, which stores the bytes with the
 * time and discards the parsed copy, so the next help() parses afresh. A lookup does not wait for
 * the network: it answers with what is stored at that moment.
 */
#include "shell/HelpModel.h"

#include "foundation/UrlUtils.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "shell/ShellNames.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
constexpr int downloadTimeoutMs = 5000;
constexpr qint64 secondsPerDay = 86400;

QString stringSetting(const QString &key) {
    return UserDefaults::standard().object(key).toString();
}
} // namespace

HelpModel &HelpModel::instance() {
    static HelpModel *model = new HelpModel; // lives until exit: a download may still answer
    return *model;
}

HelpModel::HelpModel() {
    downloadHelp();
}

HelpModel::~HelpModel() {
    delete m_network;
}

const std::optional<QJsonObject> &HelpModel::help() {
    if (!m_helpParsed) {
        // Raised before parsing, so that missing or malformed data is remembered as none and not
        // parsed again at each lookup; setHelpData lowers it.
        m_helpParsed = true;
        const QJsonDocument document = QJsonDocument::fromJson(helpData());
        if (document.isObject())
            m_help = document.object();
        else
            m_help.reset();
    }
    return m_help;
}

QByteArray HelpModel::helpData() const {
    return UserDefaults::standard().object(ShellNames::Key::helpData).toByteArray();
}

std::optional<QDateTime> HelpModel::lastHelpUpdate() const {
    const QVariant value = UserDefaults::standard().object(ShellNames::Key::lastHelpUpdate);
    // A stored value that does not convert to a date counts as no update at all, which makes a
    // download due.
    if (!value.isValid() || !value.toDateTime().isValid())
        return std::nullopt;
    return value.toDateTime();
}

void HelpModel::setHelpData(const QByteArray &data) {
    // The cached index must go together with the stored bytes, or help() would keep answering from
    // the old one.
    m_help.reset();
    m_helpParsed = false;
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setObject(ShellNames::Key::helpData, data);
    defaults.setObject(ShellNames::Key::lastHelpUpdate, QDateTime::fromMSecsSinceEpoch(Clock::nowMs(), Qt::UTC));
    defaults.synchronize();
}

bool HelpModel::shouldUpdateHelp() const {
    const std::optional<QDateTime> last = lastHelpUpdate();
    if (!last)
        return true;
    const qint64 seconds = (Clock::nowMs() - last->toMSecsSinceEpoch()) / 1000;
    // Division drops the started day: 1,295,999 seconds are 14 days, and one second more makes 15.
    return seconds / secondsPerDay >= ShellNames::helpUpdateDays;
}

void HelpModel::downloadHelp() {
    if (m_isDownloading || !shouldUpdateHelp())
        return;
    const QUrl url(stringSetting(ShellNames::Key::helpIndexUrl));
    // An empty setting makes an invalid URL, so without a configured address no request is sent.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return;
    if (!m_network)
        m_network = new QNetworkAccessManager;
    m_isDownloading = true;
    QNetworkRequest request(url);
    // Goes past any network cache, since a cached answer would be stored under a fresh date.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(downloadTimeoutMs);
    QNetworkReply *reply = m_network->get(request);
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
        reply->deleteLater();
        // Lowered for failures as well, or one failed request would block all later ones.
        m_isDownloading = false;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // On any other outcome the old index and its date stay, so the download remains due and
        // the next call may try again.
        if (reply->error() == QNetworkReply::NoError && status == 200)
            setHelpData(reply->readAll());
    });
}

QString HelpModel::urlForHelpId(const QString &helpId) {
    // Help always opens a page: the support site built in, unless the settings name another.
    QString support = stringSetting(ShellNames::Key::supportUrl);
    if (support.isEmpty())
        support = QStringLiteral("https://www.kestrova.example/support");
    const std::optional<QJsonObject> &index = help();
    if (!index) {
        // The result cannot help this request, which gets the support page at once; it serves
        // later lookups.
        downloadHelp();
        return support;
    }
    // An empty identifier skips the lookup and, like an unknown one or a value that is no string,
    // falls through to the general page.
    const QJsonValue page = helpId.isEmpty() ? QJsonValue() : index->value(helpId);
    if (page.isString())
        return page.toString();
    const QJsonValue all = index->value(ShellNames::Help::all);
    return all.isString() ? all.toString() : support;
}

void HelpModel::showHelpWithId(const QString &helpId) {
    const QString url = urlForHelpId(helpId);
    if (!url.isEmpty())
        UrlUtils::openWebsite(url);
}
