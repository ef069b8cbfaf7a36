/*
 * Caches website icons in memory and on disk under a hash of the website, and downloads those that
 * are wanted. A request marks its index item as downloading and joins m_queue; startQueued
 * launches it when a slot is free, and downloadDidFinish records the outcome, saves the index,
 * fills the slot and tells observers. Each finish also looks for another card that lacks its icon,
 * so preloading carries itself forward from one download to the next.
 */
#include "storage/WebsiteIconModel.h"

#include "foundation/CardIcon.h"
#include "foundation/ColorUtils.h"
#include "foundation/SettingsModel.h"
#include "foundation/StringUtils.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Reachability.h"
#include "storage/AtomicFile.h"
#include "storage/DataSource.h"
#include "storage/DataSourceFactory.h"
#include "storage/EraseDataModel.h"
#include "storage/MLabelFactory.h"
#include "storage/Model.h"
#include "storage/StorageConstants.h"
#include "storage/UnlockModel.h"
#include "storage/WebsiteIconUtils.h"
#include "storage/XCardList.h"
#include "tools/ToolsConstants.h"

#include <QDir>
#include <QFile>
#include <nlohmann/json.hpp>

namespace {
constexpr qint64 hourMs = 3600LL * 1000;
// The built-in label of all live cards.
constexpr qint32 allCardsLabelId = -1;
} // namespace

bool WebsiteIconModel::IndexItem::shouldAttempt() const {
    const qint64 n = attemptCount2;
    if (n > 5)
        return false;
    if (!lastAttempt)
        return true;
    // The wait grows with the square of the failures: 1 hour after the first, 4 after the second,
    // 25 after the fifth. A sixth failure ends the attempts.
    return *lastAttempt + n * n * hourMs < Clock::nowMs();
}

QString WebsiteIconModel::IndexItem::path() const {
    return QDir(cacheDirPath()).filePath(websiteHash);
}

bool WebsiteIconModel::IndexItem::saveIconData(const QByteArray &data) const {
    createCacheDir();
    // The temporary name carries the hash, so writes for different websites do not share a
    // temporary file.
    return AtomicFile::write(path(), data, websiteHash + QStringLiteral(".tmp"), nullptr);
}

std::optional<WebsiteIcon> WebsiteIconModel::IndexItem::loadIcon() const {
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QImage image = QImage::fromData(file.readAll());
    // A file that does not decode is treated like a missing one.
    if (image.isNull())
        return std::nullopt;
    WebsiteIcon icon{image, std::nullopt};
    // The colour is whatever text the page declared. Only the seven-character form such as
    // "#336699" is used; "red" or "#fff" leaves the icon without a colour.
    if (color && color->startsWith(QLatin1Char('#')) && color->size() == 7)
        icon.color = ColorUtils::colorWithRgbString(*color);
    return icon;
}

void WebsiteIconModel::IndexItem::deleteIcon() const {
    QFile::remove(path());
}

WebsiteIconModel &WebsiteIconModel::instance() {
    static const std::shared_ptr<WebsiteIconModel> shared = [] {
        auto model = create();
        // The shared instance alone is hooked to the unlock here; a model made through create()
        // gets no such observer.
        UnlockModel::instance().addObserver<WebsiteIconModel>(
            model, [](WebsiteIconModel &m, const Update &) { m.preloadNextIcon(); }, Storage::UpdateName::unlock);
        return model;
    }();
    return *shared;
}

std::shared_ptr<WebsiteIconModel> WebsiteIconModel::create() {
    // downloadIconForWebsite calls weak_from_this(), which works only when a shared_ptr owns the
    // model.
    std::shared_ptr<WebsiteIconModel> model(new WebsiteIconModel());
    model->loadIndex();
    return model;
}

QString WebsiteIconModel::keyForWebsite(const QString &website) {
    // The key also serves as the icon's file name, so characters in the website that a path could
    // not hold do no harm.
    return StringUtils::md5Hash(website);
}

QString WebsiteIconModel::cacheDirPath() {
    return Paths::documentPath(ToolsConstants::websiteIconsFolder);
}

QString WebsiteIconModel::indexPath() {
    return QDir(cacheDirPath()).filePath(ToolsConstants::websiteIconsIndexFile);
}

void WebsiteIconModel::createCacheDir() {
    QDir().mkpath(cacheDirPath());
}

// Adds an empty item for an unknown hash. The reference points into m_index, so use it before the
// map changes again.
WebsiteIconModel::IndexItem &WebsiteIconModel::indexItemForWebsiteHash(const QString &hash) {
    auto it = m_index.find(hash);
    if (it == m_index.end()) {
        IndexItem item;
        item.websiteHash = hash;
        it = m_index.insert(hash, item);
    }
    return *it;
}

// Looks up without adding, so a delete for an unknown website does not create an entry first.
const WebsiteIconModel::IndexItem *WebsiteIconModel::existingIndexItem(const QString &hash) const {
    const auto it = m_index.constFind(hash);
    return it == m_index.constEnd() ? nullptr : &*it;
}

std::optional<WebsiteIcon> WebsiteIconModel::iconForWebsite(const QString &website) {
    const QString key = keyForWebsite(website);
    if (const auto it = m_icons.constFind(key); it != m_icons.constEnd())
        return *it;
    const IndexItem &item = indexItemForWebsiteHash(key);
    // The file is not read while a download for it is pending, since that download may replace it.
    if (item.isDownloading)
        return std::nullopt;
    auto icon = item.loadIcon();
    // Only a successful load is remembered. A missing icon is looked for on disk again at the next
    // call, which is how a finished download comes into view.
    if (icon)
        m_icons.insert(key, *icon);
    return icon;
}

bool WebsiteIconModel::tryDownloadIconForWebsite(const QString &website) {
    IndexItem &item = indexItemForWebsiteHash(keyForWebsite(website));
    // True means a download is queued or running, even if an earlier call asked for it.
    if (item.isDownloading)
        return true;
    if (!Reachability::isReachable() || !item.shouldAttempt())
        return false;
    // Set before the website is queued, so a second request made while the first still waits does
    // not queue it twice.
    item.isDownloading = true;
    m_queue.append(website);
    startQueued();
    return true;
}

bool WebsiteIconModel::preloadIconForWebsite(const QString &website) {
    const QString key = keyForWebsite(website);
    if (m_icons.contains(key))
        return false;
    const IndexItem &item = indexItemForWebsiteHash(key);
    // An item already downloading gives false here, whereas tryDownloadIconForWebsite would give
    // true. True from this method thus means that this very call queued a download, which
    // preloadNextIcon relies on to stop its walk.
    if (item.isDownloading || item.isDownloaded())
        return false;
    return tryDownloadIconForWebsite(website);
}

void WebsiteIconModel::deleteIconForWebsite(const QString &website) {
    const QString key = keyForWebsite(website);
    // The file goes first, while the item that knows its path still exists.
    if (const IndexItem *item = existingIndexItem(key))
        item->deleteIcon();
    m_index.remove(key);
    m_icons.remove(key);
}

bool WebsiteIconModel::isDownloading() const {
    for (const IndexItem &item : m_index)
        if (item.isDownloading)
            return true;
    return false;
}

void WebsiteIconModel::eraseData() {
    m_index.clear();
    m_icons.clear();
    // m_running keeps its value, because downloads already started still report to
    // downloadDidFinish, which counts them down.
    m_queue.clear();
    QDir(cacheDirPath()).removeRecursively();
}

void WebsiteIconModel::startQueued() {
    while (m_running < maxConcurrentDownloads && !m_queue.isEmpty()) {
        // Each start takes one slot and downloadDidFinish gives it back. A download that never
        // called back would hold its slot for good.
        ++m_running;
        downloadIconForWebsite(m_queue.takeFirst());
    }
}

void WebsiteIconModel::downloadIconForWebsite(const QString &website) {
    // The callback holds a weak reference, so a running download neither keeps the model alive nor
    // calls into a destroyed one.
    std::weak_ptr<WebsiteIconModel> weak = weak_from_this();
    WebsiteIconUtils::downloadIconForWebsite(website, [weak, website](std::optional<WebsiteIconData> result) {
        if (auto model = weak.lock())
            model->downloadDidFinish(website, result);
    });
}

void WebsiteIconModel::downloadDidFinish(const QString &website, const std::optional<WebsiteIconData> &result) {
    // The slot is freed whatever the result, even when the item is gone, so that startQueued below
    // can use it.
    --m_running;
    const auto it = m_index.find(keyForWebsite(website));
    // An item deleted or erased while its download ran drops the result.
    if (it != m_index.end()) {
        IndexItem &item = *it;
        if (result && item.saveIconData(result->data)) {
            item.ext = result->ext;
            item.color = result->color;
        } else {
            // A file that could not be written counts as a failed attempt, so it is tried again.
            item.attemptCount2 += 1;
            item.lastAttempt = Clock::nowMs();
        }
        // Must be cleared before observers are told and preloading resumes: iconForWebsite does
        // not read the file while it is set, and preloadNextIcon returns if an item still has it.
        item.isDownloading = false;
        m_isIndexModified = true;
    }
    saveIndex();
    // Waiting requests take the free slot before preloading does. Their items count as
    // downloading, so preloadNextIcon holds back until they are done.
    startQueued();
    notifyUpdateSync(website);
    preloadNextIcon();
}

void WebsiteIconModel::preloadNextIcon() {
    if (m_isPreloading || !Reachability::isReachable() || !SettingsModel::instance().isUseWebsiteIcons() ||
        isDownloading())
        return;
    // A source once found is kept; while there is none, each call asks again.
    if (!m_dataSource)
        m_dataSource = DataSourceFactory::currentSource();
    const std::shared_ptr<Model> model = m_dataSource ? m_dataSource->model() : nullptr;
    if (!model)
        return;
    const MLabelPtr label = MLabelFactory::labelWithModel(*model, allCardsLabelId);
    if (!label)
        return;
    // Blocks a nested walk should a download report back before the loop ends. The way out of the
    // loop has to pass the reset below, or preloading would stay off.
    m_isPreloading = true;
    // Downloads are asynchronous, so the walk is cheap enough to run here: it stops at the first
    // card it queues, and the finished download walks again from the start.
    const XCardList cards(*model, *label);
    for (qsizetype i = 0; i < cards.count(); ++i) {
        const XCardPtr card = cards.cardAtIndex(i);
        if (!card || card->isUseWebsiteIcon() == 0)
            continue;
        const auto website = card->website();
        // A card whose icon is already there, or whose last failure is too recent for another try,
        // gives false, and the walk moves on to the next card.
        if (website && !website->isEmpty() && preloadIconForWebsite(*website))
            break;
    }
    m_isPreloading = false;
}

void WebsiteIconModel::loadIndex() {
    createCacheDir();
    m_index.clear();
    QFile file(indexPath());
    bool ok = false;
    if (file.open(QIODevice::ReadOnly)) {
        // The last argument turns exceptions off. Damaged text then gives a discarded value, which
        // is not an object, so ok stays false and the cache is reset below.
        const nlohmann::json root = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
        ok = root.is_object();
        for (auto it = root.begin(); ok && it != root.end(); ++it) {
            const nlohmann::json &value = it.value();
            // One entry without a usable hash condemns the whole index; items inserted before it
            // are cleared by eraseData.
            if (!value.is_object() || !value.contains("_websiteHash") || !value["_websiteHash"].is_string()) {
                ok = false;
                break;
            }
            IndexItem item;
            item.websiteHash = QString::fromStdString(value["_websiteHash"].get<std::string>());
            // The remaining fields are optional: one that is missing or has the wrong type keeps
            // its default and does not spoil the index.
            if (auto ext = value.find("_ext"); ext != value.end() && ext->is_string())
                item.ext = QString::fromStdString(ext->get<std::string>());
            if (auto color = value.find("_color"); color != value.end() && color->is_string())
                item.color = QString::fromStdString(color->get<std::string>());
            if (auto count = value.find("_attemptCount2"); count != value.end() && count->is_number_integer())
                item.attemptCount2 = count->get<qint64>();
            // Unlike the count, the time may be stored as a fraction, which is cut to whole
            // milliseconds.
            if (auto last = value.find("_lastAttempt"); last != value.end() && last->is_number())
                item.lastAttempt = last->get<qint64>();
            m_index.insert(QString::fromStdString(it.key()), item);
        }
    }
    if (!ok) {
        // A missing or damaged index cannot vouch for any file: start over with an empty cache.
        eraseData();
        createCacheDir();
    }
}

void WebsiteIconModel::saveIndex() {
    if (!m_isIndexModified)
        return;
    m_isIndexModified = false;
    // eraseData may have removed the folder since the last write, so it is made again.
    createCacheDir();
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    for (auto it = m_index.constBegin(); it != m_index.constEnd(); ++it) {
        // The downloading mark is not written, so a download cut short by quitting does not block
        // its website after a restart.
        const IndexItem &item = it.value();
        nlohmann::ordered_json value = nlohmann::ordered_json::object();
        value["_websiteHash"] = item.websiteHash.toStdString();
        if (item.ext)
            value["_ext"] = item.ext->toStdString();
        if (item.color)
            value["_color"] = item.color->toStdString();
        // Zero counts and unset fields are left out, since loadIndex accepts an entry without
        // them.
        if (item.attemptCount2 != 0)
            value["_attemptCount2"] = item.attemptCount2;
        if (item.lastAttempt)
            value["_lastAttempt"] = *item.lastAttempt;
        root[it.key().toStdString()] = std::move(value);
    }
    AtomicFile::write(indexPath(), QByteArray::fromStdString(root.dump()),
                      ToolsConstants::websiteIconsIndexFile + QStringLiteral(".tmp"), nullptr);
}
