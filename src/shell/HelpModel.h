#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

class QNetworkAccessManager;

// Help pages by identifier: a small downloaded index maps identifiers to page addresses, kept in the
// settings and refreshed once it is 15 whole days old. An identifier the index lacks opens its
// "mac_all" page; without an index the support page opens. Main thread; the download runs on the
// event loop with a 5-second time-out.
class HelpModel {
public:
    static HelpModel &instance();
    HelpModel();
    ~HelpModel();
    HelpModel(const HelpModel &) = delete;
    HelpModel &operator=(const HelpModel &) = delete;

    // The parsed index; none when nothing is stored or it is not a JSON object.
    const std::optional<QJsonObject> &help();
    QByteArray helpData() const;
    std::optional<QDateTime> lastHelpUpdate() const;
    void setHelpData(const QByteArray &data);
    bool shouldUpdateHelp() const;
    bool isDownloading() const { return m_isDownloading; }

    // Starts a download when one is due and none runs.
    void downloadHelp();
    // The page for the identifier (see the class comment); empty when no address is known.
    QString urlForHelpId(const QString &helpId);
    void showHelpWithId(const QString &helpId);

private:
    std::optional<QJsonObject> m_help;
    bool m_helpParsed = false;
    bool m_isDownloading = false;
    QNetworkAccessManager *m_network = nullptr;
};
