/*
 * Lists the import formats and passes the user's choice to the wizard model. A selection change
 * sets the model's selected index, and Next or activating a row asks the model to move on. The
 * page does not decide by itself when Next is enabled: refresh takes that from the model, so the
 * owner has to call it after a change.
 */
#include "exchange/ui/ImportSourceViewController.h"

#include "exchange/ExchangeConstants.h"
#include "exchange/ImportWizardModel.h"
#include "foundation/UrlUtils.h"
#include "platform/Strings.h"
#include "platform/ui/Outlet.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

ImportSourceViewController::ImportSourceViewController(std::shared_ptr<ImportWizardModel> model, QWidget *parent)
    : QWidget(parent), m_model(std::move(model)) {
    setObjectName(QStringLiteral("ImportSourceViewController"));
    setWindowTitle(Strings::localized(QStringLiteral("select_source_title")));
    auto *layout = new QVBoxLayout(this);
    m_titleField = named(new QLabel(Strings::localized(QStringLiteral("select_source_title"))), u"titleField"_qs);
    QFont titleFont = m_titleField->font();
    titleFont.setBold(true);
    m_titleField->setFont(titleFont);
    m_promptField = named(new QLabel(Strings::localized(QStringLiteral("select_source_text"))), u"promptField"_qs);
    m_promptField->setWordWrap(true);
    m_formatList = named(new QListWidget, u"formatList"_qs);
    // Rows are added in the order of formats(), and the row number later serves as the model's
    // index, so sorting this list or leaving out rows would select the wrong format.
    for (const auto &format : m_model->formats())
        m_formatList->addItem(format->name());
    const QString link = UrlUtils::mailtoUrl(Exchange::supportAddress, QStringLiteral("Import request"), std::nullopt);
    m_requestField = named(new QLabel, u"requestField"_qs);
    m_requestField->setTextFormat(Qt::RichText);
    // Lets QLabel open the mailto link itself; otherwise a click would just emit linkActivated,
    // which nothing here handles.
    m_requestField->setOpenExternalLinks(true);
    m_requestField->setWordWrap(true);
    m_requestField->setText(QStringLiteral("If your source is missing or outdated, please send a request to ") +
                            UrlUtils::hyperlinkFromString(Exchange::supportAddress, QUrl(link)));
    auto *buttons = new QDialogButtonBox;
    m_cancelButton =
        named(buttons->addButton(Strings::localized(QStringLiteral("cancel_button")), QDialogButtonBox::RejectRole),
              u"cancelButton"_qs);
    m_nextButton =
        named(buttons->addButton(Strings::localized(QStringLiteral("next_button")), QDialogButtonBox::AcceptRole),
              u"nextButton"_qs);
    m_nextButton->setDefault(true);
    layout->addWidget(m_titleField);
    layout->addWidget(m_promptField);
    layout->addWidget(m_formatList, 1);
    layout->addWidget(m_requestField);
    layout->addWidget(buttons);

    // The selection, not the current row: the list makes a row current when it takes the focus.
    connect(m_formatList, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem *> selected = m_formatList->selectedItems();
        // -1 stands for no selection; with the third row selected the model gets 2.
        m_model->setSelectedIndex(selected.isEmpty() ? -1 : m_formatList->row(selected.last()));
    });
    connect(m_formatList, &QListWidget::itemActivated, this, [this] { m_model->next(); });
    connect(m_nextButton, &QPushButton::clicked, this, [this] { m_model->next(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { m_model->cancel(); });
    // Sets the first state of Next, so it has to run after the button is created.
    refresh();
}

void ImportSourceViewController::refresh() {
    m_nextButton->setEnabled(m_model->isNextEnabled());
}
