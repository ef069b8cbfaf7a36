#pragma once

#include "foundation/ObservableModel.h"
#include "storage/WebsiteIcon.h"
#include "storage/WebsiteIconData.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>

class DataSource;

// The website icons of cards: a cache folder "Icons" in Documents holding each site's icon file
// (named by the MD5 of the website text) and an index of what was downloaded or tried. Loaded
// icons stay in memory for the run. Downloads run asynchronously, at most 16 at a time; a site
// whose icon was not found is retried after 1, 4, 9, 16 and 25 hours and then no more. After every
// finished download the model posts the website text as update name. Main thread.
class WebsiteIconModel : public ObservableModel, public std::enable_shared_from_this<WebsiteIconModel> {
public:
    struct IndexItem {
        QString websiteHash;
        std::optional<QString> ext;
        std::optional<QString> color;
        qint64 attemptCount2 = 0;
        std::optional<qint64> lastAttempt; // ms since 1970
        bool isDownloading = false;

        bool isDownloaded() const { return ext.has_value(); }
        // The back-off rule against the program's clock.
        bool shouldAttempt() const;
        bool saveIconData(const QByteArray &data) const;
        std::optional<WebsiteIcon> loadIcon() const;
        void deleteIcon() const;
        QString path() const;
    };

    static constexpr int maxConcurrentDownloads = 16;

    // Created at first use; follows every unlock with a walk for missing icons.
    static WebsiteIconModel &instance();
    // A model over the current Documents folder (tests; the program uses instance()).
    static std::shared_ptr<WebsiteIconModel> create();

    std::optional<WebsiteIcon> iconForWebsite(const QString &website);
    bool tryDownloadIconForWebsite(const QString &website);
    bool preloadIconForWebsite(const QString &website);
    void deleteIconForWebsite(const QString &website);
    void preloadNextIcon();
    bool isDownloading() const;
    void eraseData();

    IndexItem &indexItemForWebsiteHash(const QString &hash);
    const IndexItem *existingIndexItem(const QString &hash) const;
    void loadIndex();
    void saveIndex();

    static QString indexPath();
    static QString cacheDirPath();
    static void createCacheDir();
    static QString keyForWebsite(const QString &website);

private:
    WebsiteIconModel() = default;
    void downloadIconForWebsite(const QString &website);
    void startQueued();
    void downloadDidFinish(const QString &website, const std::optional<WebsiteIconData> &result);

    QHash<QString, WebsiteIcon> m_icons;
    QHash<QString, IndexItem> m_index;
    QList<QString> m_queue; // websites waiting for a download slot
    int m_running = 0;
    bool m_isIndexModified = false;
    std::atomic<bool> m_isPreloading{false};
    std::shared_ptr<DataSource> m_dataSource;
};
