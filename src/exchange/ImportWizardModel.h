#pragma once

#include "exchange/ImportFormat.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

struct Update;
class XDatabase;

// What the import wizard does, without widgets: page 1 picks a format of the registry, page 2 shows
// its instructions and which files the chooser accepts, page 3 converts the chosen files into a
// fresh import document while it writes a log, and Finish hands that document to the current
// database and waits for its merge. Nothing reaches the database before Finish. Main thread.
class ImportWizardModel : public std::enable_shared_from_this<ImportWizardModel> {
public:
    enum class Page { Source, Instructions, Log };

    // Over the registry's formats, or the given ones (tests).
    static std::shared_ptr<ImportWizardModel> create();
    static std::shared_ptr<ImportWizardModel> create(std::vector<std::shared_ptr<ImportFormat>> formats);
    ~ImportWizardModel();

    Page page() const { return m_page; }
    const std::vector<std::shared_ptr<ImportFormat>> &formats() const { return m_formats; }
    // Called whenever the page, the log or the enabled buttons change, and when the wizard closes.
    void setChangeHandler(std::function<void()> handler) { m_changeHandler = std::move(handler); }
    bool isClosed() const { return m_closed; }

    // Page 1: the selected format (none at first); Next needs one.
    qsizetype selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(qsizetype index);
    bool isNextEnabled() const;
    void next();

    // Page 2.
    std::shared_ptr<ImportFormat> format() const { return m_format; }
    // The chooser's filters: the extension in lower and upper case, or every file.
    QStringList nameFilters() const;
    bool allowsMultipleFiles() const { return m_format && m_format->isMultipleSelection(); }
    // Back to page 1 at its initial selection.
    void back();
    // The files the chooser returned, in its order: page 3, which converts them at once.
    void filesChosen(const QStringList &paths);

    // Page 3.
    const QString &log() const { return m_log; }
    bool isFinishEnabled() const { return m_finishEnabled; }
    bool isBackEnabled() const { return m_backEnabled; }
    bool isMerging() const { return m_merging; }
    const std::shared_ptr<XDatabase> &database() const { return m_database; }
    void logMessage(const QString &line);
    // Hands the document to the current database; the wizard closes when its merge completes, or,
    // when the merged cards could not be saved, logs why and stays open with only Cancel.
    void finish();

    // Every page: closes at once; a merge already posted still runs.
    void cancel();

private:
    explicit ImportWizardModel(std::vector<std::shared_ptr<ImportFormat>> formats);
    void convert(const QStringList &paths);
    void importDatabaseDidComplete(const Update &update);
    void shutAllNotifications();
    void close();
    void changed();

    std::vector<std::shared_ptr<ImportFormat>> m_formats;
    Page m_page = Page::Source;
    qsizetype m_selectedIndex = -1;
    std::shared_ptr<ImportFormat> m_format;
    std::shared_ptr<XDatabase> m_database;
    QString m_log;
    bool m_finishEnabled = false;
    bool m_backEnabled = true;
    bool m_merging = false;
    bool m_closed = false;
    // The proxy observed while merging, to stop observing it on the way out.
    std::weak_ptr<void> m_observedProxy;
    std::function<void()> m_changeHandler;
};
