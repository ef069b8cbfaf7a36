/*
 * Runs the import wizard as a state machine over Page: next, filesChosen and back move between
 * pages, and each returns without effect when called on the wrong one. filesChosen converts at
 * once into m_database and fills m_log; only a conversion that yielded cards enables finish.
 * finish posts the document and observes the model until importDatabaseDidComplete closes the
 * wizard or logs why saving failed. These steps report to the view through changed.
 */
#include "exchange/ImportWizardModel.h"

#include "exchange/ExchangeConstants.h"
#include "exchange/ExportImportModel.h"
#include "exchange/ImportFormatFactory.h"
#include "exchange/ImportRun.h"
#include "foundation/Update.h"
#include "foundation/XDatabase.h"
#include "platform/Strings.h"
#include "storage/DataSource.h"
#include "storage/DataSourceFactory.h"

#include <QFile>
#include <QFileInfo>

std::shared_ptr<ImportWizardModel> ImportWizardModel::create() {
    return create(ImportFormatFactory::instance().formats());
}

std::shared_ptr<ImportWizardModel> ImportWizardModel::create(std::vector<std::shared_ptr<ImportFormat>> formats) {
    // The constructor is private, so make_shared cannot reach it. The object has to be owned by a
    // shared_ptr, because convert and finish use weak_from_this and shared_from_this.
    return std::shared_ptr<ImportWizardModel>(new ImportWizardModel(std::move(formats)));
}

ImportWizardModel::ImportWizardModel(std::vector<std::shared_ptr<ImportFormat>> formats)
    : m_formats(std::move(formats)) {}

ImportWizardModel::~ImportWizardModel() {
    shutAllNotifications();
}

void ImportWizardModel::setSelectedIndex(qsizetype index) {
    // An index out of range means no selection: with three formats, 3 and -5 both become -1, which
    // disables Next.
    m_selectedIndex = index >= 0 && index < qsizetype(m_formats.size()) ? index : -1;
    changed();
}

bool ImportWizardModel::isNextEnabled() const {
    // Also true on the Instructions page, although next() does nothing there; filesChosen is what
    // leads on from it.
    return m_page == Page::Source ? m_selectedIndex >= 0 : m_page == Page::Instructions;
}

void ImportWizardModel::next() {
    if (m_page != Page::Source || m_selectedIndex < 0)
        return;
    m_format = m_formats.at(size_t(m_selectedIndex));
    m_page = Page::Instructions;
    changed();
}

QStringList ImportWizardModel::nameFilters() const {
    const QString ext = m_format ? m_format->ext() : QString();
    if (ext.isEmpty())
        return {QStringLiteral("*")};
    // One filter string with both patterns: "csv" gives "*.csv *.CSV".
    return {QStringLiteral("*.%1 *.%2").arg(ext.toLower(), ext.toUpper())};
}

void ImportWizardModel::back() {
    if (m_page != Page::Instructions)
        return;
    m_page = Page::Source;
    m_selectedIndex = -1;
    m_format.reset();
    changed();
}

void ImportWizardModel::filesChosen(const QStringList &paths) {
    // On the Instructions page m_format is set, since only next() leads there and back() clears
    // the format as it leaves. convert relies on this.
    if (m_page != Page::Instructions || paths.isEmpty())
        return;
    m_page = Page::Log;
    m_database = std::make_shared<XDatabase>();
    m_log.clear();
    m_backEnabled = true;
    m_finishEnabled = false;
    convert(paths);
    changed();
}

void ImportWizardModel::convert(const QStringList &paths) {
    logMessage(QStringLiteral("%1 %2").arg(Strings::localized(QStringLiteral("source_prompt")), m_format->name()));
    logMessage(Strings::localized(QStringLiteral("conversion_started_message")));
    m_format->reset();
    // The format is shared and can outlive the wizard, so the logger holds the wizard weakly: a
    // copy of it kept elsewhere neither prolongs the wizard's life nor calls into a destroyed one.
    const std::weak_ptr<ImportWizardModel> weakSelf = weak_from_this();
    const ImportFormat::Logger logger = [weakSelf](const QString &line) {
        if (const auto self = weakSelf.lock())
            self->logMessage(line);
    };
    // One readable file is enough: if two of three are passed over, the third can still complete
    // the import. If none could be read, error stays empty and the log ends with the plain failure
    // message.
    bool anyRead = false;
    bool failed = false;
    Error error;
    for (const QString &path : paths) {
        logMessage(QStringLiteral("%1 %2").arg(Strings::localized(QStringLiteral("file_name_prompt")), path));
        QFile file(path);
        // An unreadable file, or one too large to read into memory, is passed over.
        if (!file.open(QIODevice::ReadOnly) || file.size() > ImportRun::maxFileSize)
            continue;
        const QByteArray data = file.readAll();
        // A read that broke off midway leaves partial data, which must not be converted as if it
        // were the file.
        if (file.error() != QFileDevice::NoError)
            continue;
        anyRead = true;
        // The first failure ends the loop. Cards of earlier files stay in m_database, but Finish
        // remains disabled, so they do not get imported.
        if (!m_format->convertData(data, m_database, QFileInfo(path).fileName(), &error, logger)) {
            failed = true;
            break;
        }
    }
    // Files that hold nothing this format recognises end as a failure that says so.
    if (anyRead && !failed && !ImportRun::hasCards(*m_database)) {
        error = ImportRun::noCardsError();
        failed = true;
    }
    if (anyRead && !failed) {
        logMessage(Strings::localized(QStringLiteral("conversion_completed_message")));
        m_finishEnabled = true;
        return;
    }
    const QString failure = Strings::localized(QStringLiteral("conversion_failed_message"));
    logMessage(failed && !error.description.isEmpty() ? QStringLiteral("%1: %2").arg(failure, error.description)
                                                      : failure);
}

// Does not notify the view; filesChosen and importDatabaseDidComplete call changed() after their
// last line.
void ImportWizardModel::logMessage(const QString &line) {
    m_log += line + QLatin1Char('\n');
}

void ImportWizardModel::finish() {
    // Clearing m_finishEnabled below also makes a second call return here, so the document is
    // posted once.
    if (m_page != Page::Log || !m_finishEnabled)
        return;
    m_backEnabled = false;
    m_finishEnabled = false;
    m_merging = true;
    const std::shared_ptr<DataSource> source = DataSourceFactory::currentSource();
    if (const auto model = std::dynamic_pointer_cast<ExportImportModel>(source ? source->databaseModel() : nullptr)) {
        // Observing starts before importDocument posts the merge, so its completion cannot slip by
        // unobserved.
        model->addObserver(shared_from_this(), &ImportWizardModel::importDatabaseDidComplete,
                           Exchange::UpdateName::importDatabaseCompletion);
        m_observedProxy = model;
    }
    // Without a loaded database no completion comes; the wizard waits until the user cancels.
    ImportRun::importDocument(m_database);
    changed();
}

void ImportWizardModel::importDatabaseDidComplete(const Update &update) {
    // An update that carries no Error, or a null one, counts as success.
    const Error *saveError = update.objectAs<Error>();
    if (!saveError || saveError->isNull()) {
        close();
        return;
    }
    // The cards did not reach the file: the wizard stays open on its log with the reason, and only
    // Cancel remains.
    shutAllNotifications();
    m_merging = false;
    // Storage errors of the file pipeline carry their reason as the underlying error.
    QString reason = saveError->description;
    // Falls back step by step: the error's own description, the underlying one's, and finally
    // domain and code, as in "import_error 0".
    if (reason.isEmpty() && saveError->underlying)
        reason = saveError->underlying->description;
    if (reason.isEmpty())
        reason = QStringLiteral("%1 %2").arg(saveError->domain).arg(saveError->code);
    logMessage(QStringLiteral("%1: %2").arg(Strings::localized(QStringLiteral("import_save_failed_message")), reason));
    changed();
}

void ImportWizardModel::cancel() {
    close();
}

void ImportWizardModel::shutAllNotifications() {
    // The cast back from void is valid because finish() stores nothing but an ExportImportModel
    // here. If the model is already gone, there is nothing to unregister from.
    if (const auto proxy = std::static_pointer_cast<ExportImportModel>(m_observedProxy.lock()))
        proxy->removeObserver(this);
    m_observedProxy.reset();
}

// Takes effect once; later calls do not notify again. changed() comes last so that the handler
// already sees isClosed() as true.
void ImportWizardModel::close() {
    if (m_closed)
        return;
    shutAllNotifications();
    m_closed = true;
    m_merging = false;
    changed();
}

void ImportWizardModel::changed() {
    if (m_changeHandler)
        m_changeHandler();
}
