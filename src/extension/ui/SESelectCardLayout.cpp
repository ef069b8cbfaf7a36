/*
 * Lists the cards pushed to it and fills the page with the one chosen. The Select button, Return,
 * a double-click and the card screen's own choice all meet in selectCard(), which hands the card
 * to the popup model and then closes the popup. Until the user picks a row nothing is selected,
 * and both buttons do nothing. The selection lives in the table alone, and a new push carries it
 * over by row number.
 */
#include "extension/ui/SESelectCardLayout.h"

#include "extension/ExtensionConstants.h"
#include "extension/SECardListModel.h"
#include "extension/SEPopupModel.h"
#include "extension/ui/SEPopupViewController.h"
#include "extension/ui/SESelectCardCell.h"
#include "platform/Strings.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

SESelectCardLayout::SESelectCardLayout(QWidget *parent) : SELayoutViewController(parent) {
    setObjectName(LayoutName::selectCard);
    m_model = new SECardListModel(this);
    m_cell = new SESelectCardCell(this);
    QToolButton *navigationButton = makeNavigationButton();
    m_layoutTitleField = makeTitleField();
    QPushButton *optionsButton = makeOptionsButton();
    m_tableView = makeTableView(m_model, m_cell);
    // Lets eventFilter() see the table's keys first, so Return can choose the card.
    m_tableView->installEventFilter(this);
    QPushButton *helpButton = makeHelpButton();
    m_reportProblemButton = makeLinkButton(QString(), "reportProblemButton");
    m_showButton = named(new QPushButton(this), "showButton");
    m_selectButton = named(new QPushButton(this), "selectButton");
    m_selectButton->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout();
    top->addWidget(navigationButton);
    top->addWidget(m_layoutTitleField, 1);
    top->addWidget(optionsButton);
    layout->addLayout(top);
    layout->addWidget(m_tableView, 1);
    auto *bottom = new QHBoxLayout();
    bottom->addWidget(helpButton);
    bottom->addWidget(m_reportProblemButton);
    bottom->addStretch();
    bottom->addWidget(m_showButton);
    bottom->addWidget(m_selectButton);
    layout->addLayout(bottom);
    setTabOrder(m_tableView, m_selectButton);
    setTabOrder(m_selectButton, m_showButton);

    connect(m_selectButton, &QPushButton::clicked, this, &SESelectCardLayout::selectButtonDidClick);
    connect(m_showButton, &QPushButton::clicked, this, &SESelectCardLayout::showButtonDidClick);
    connect(m_tableView, &QListView::doubleClicked, this,
            [this](const QModelIndex &index) { selectCard(m_model->cardAt(index.row())); });
    connect(m_reportProblemButton, &QPushButton::clicked, this, &SESelectCardLayout::reportProblem);
    // Has to follow the creation of the label and buttons whose text it sets.
    localizeView();
}

void SESelectCardLayout::localizeView() {
    m_layoutTitleField->setText(Strings::localized(QStringLiteral("select_card_title")));
    m_selectButton->setText(Strings::localized(QStringLiteral("select_button")));
    m_showButton->setText(Strings::localized(QStringLiteral("show_text")));
    m_reportProblemButton->setText(Strings::localized(QStringLiteral("report_problem_link")));
}

const QList<AFCard> &SESelectCardLayout::cards() const {
    return m_model->cards();
}

void SESelectCardLayout::layoutDidPush(const QVariantMap &params) {
    // The selection stays where the user left it in this run; no row is chosen for them.
    const int row = m_tableView->currentIndex().isValid() && m_tableView->selectionModel()->hasSelection()
                        ? m_tableView->currentIndex().row()
                        : -1;
    m_model->setCards(params.value(QStringLiteral("cards")).value<QList<AFCard>>());
    // The place in the list is restored, not the card itself. If row 4 was selected and only three
    // cards arrive, nothing is selected again.
    if (row >= 0 && row < m_model->rowCount())
        m_tableView->setCurrentIndex(m_model->index(row));
}

void SESelectCardLayout::layoutDidPop(const QString &name, const QVariantMap &params) {
    if (name != LayoutName::showCard)
        return;
    // A card chosen on the card screen is filled at once and ends the popup. A card that was only
    // viewed is written back to the list, and the selection is not touched.
    if (params.contains(QStringLiteral("selectedCard")))
        selectCard(params.value(QStringLiteral("selectedCard")).value<AFCard>());
    else if (params.contains(QStringLiteral("card")))
        m_model->updateCard(params.value(QStringLiteral("card")).value<AFCard>());
}

void SESelectCardLayout::viewWillAppear() {
    // Repaints the rows, as a card may look different after another screen was open. A list view
    // draws on its viewport, so that is the widget to update.
    m_tableView->viewport()->update();
}

void SESelectCardLayout::viewDidAppear() {
    m_tableView->setFocus();
}

std::optional<AFCard> SESelectCardLayout::selectedCard() const {
    // The current index alone is not enough, as it can stay valid with nothing selected. The empty
    // result is what makes Select and Show do nothing.
    if (!m_tableView->selectionModel()->hasSelection())
        return std::nullopt;
    return m_model->cardAt(m_tableView->currentIndex().row());
}

void SESelectCardLayout::selectButtonDidClick() {
    selectCard(selectedCard());
}

void SESelectCardLayout::showButtonDidClick() {
    // The card travels as a copy inside the variant; any change to it comes back through
    // layoutDidPop().
    if (const std::optional<AFCard> card = selectedCard())
        popup().pushLayout(LayoutName::showCard, {{QStringLiteral("card"), QVariant::fromValue(*card)}});
}

void SESelectCardLayout::selectCard(const std::optional<AFCard> &card) {
    if (!card)
        return;
    // The card is handed over while the popup is still open, and closing comes last. An empty card
    // has returned above, so the popup stays open when nothing was chosen.
    SEPopupModel::instance().autofillCard(*card);
    popup().close();
}

bool SESelectCardLayout::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_tableView && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            selectButtonDidClick();
            // The key stops here so that the table does not act on it as well; all other events
            // take the usual way.
            return true;
        }
    }
    return SELayoutViewController::eventFilter(watched, event);
}
