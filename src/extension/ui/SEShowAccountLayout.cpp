/*
 * Shows an account as a scrollable column of cells and lets the user copy values, open websites,
 * toggle the star or hand the account back. layoutDidPush stores the parameters, viewWillAppear
 * builds the screen from them, and viewDidAppear sets the focus and shows a pending error, so they
 * must run in that order. The static rows function decides what is listed and cellForRow turns
 * each entry into a widget. The account copy held here is the shared state: a star change goes
 * into it and travels back with it when the layout is popped.
 */
#include "extension/ui/SEShowAccountLayout.h"

#include "extension/ExtensionConstants.h"
#include "extension/SEPopupModel.h"
#include "extension/ui/SEPopupViewController.h"
#include "extension/ui/SEShowAccountCell.h"
#include "extension/ui/SEShowAccountOneTimePasswordCell.h"
#include "extension/ui/SEShowAccountPasswordCell.h"
#include "foundation/UrlUtils.h"
#include "platform/Strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// A value that is present but empty counts as missing, so it gets no row.
bool hasText(const std::optional<QString> &value) {
    return value && !value->isEmpty();
}
// The star's yellow, the same as the account list's.
const QColor accountStarColor(0xf5, 0xc2, 0x11);
} // namespace

SEShowAccountLayout::SEShowAccountLayout(QWidget *parent) : SELayoutViewController(parent) {
    setObjectName(LayoutName::showAccount);
    QToolButton *navigationButton = makeNavigationButton();
    m_starButton = makeToolButton("starButton", QString(), Strings::localized(QStringLiteral("star_button")));
    m_layoutTitleField = makeTitleField();
    m_tableView = named(new QScrollArea(this), "tableView");
    m_tableView->setWidgetResizable(true);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setFrameShape(QFrame::StyledPanel);
    // The scroll area shows this one widget; the cells are its children and are replaced on each
    // reload, while the widget and its layout stay.
    auto *rows = new QWidget(m_tableView);
    rows->setBackgroundRole(QPalette::Base);
    rows->setAutoFillBackground(true);
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_tableView->setWidget(rows);
    QPushButton *helpButton = makeHelpButton();
    m_reportProblemButton =
        makeLinkButton(Strings::localized(QStringLiteral("report_problem_link")), "reportProblemButton");
    m_selectButton = named(new QPushButton(Strings::localized(QStringLiteral("select_button")), this), "selectButton");

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout();
    top->addWidget(navigationButton);
    top->addWidget(m_starButton);
    // The title takes all the spare width, which keeps the two buttons at the left.
    top->addWidget(m_layoutTitleField, 1);
    layout->addLayout(top);
    layout->addWidget(m_tableView, 1);
    auto *bottom = new QHBoxLayout();
    bottom->addWidget(helpButton);
    bottom->addWidget(m_reportProblemButton);
    bottom->addStretch();
    bottom->addWidget(m_selectButton);
    layout->addLayout(bottom);

    connect(m_starButton, &QToolButton::clicked, this, &SEShowAccountLayout::starButtonDidClick);
    connect(m_selectButton, &QPushButton::clicked, this, &SEShowAccountLayout::selectButtonDidClick);
    connect(m_reportProblemButton, &QPushButton::clicked, this, &SEShowAccountLayout::reportProblem);
}

// The subrow restarts in each section. In the main section it is the number of rows already added:
// with no login, the password gets 0 and the one-time password 1. Extras use their list index. The
// websites prompt takes 0, so two websites get 1 and 2, and the prompt is listed even when there
// are none.
QList<SEShowAccountLayout::Row> SEShowAccountLayout::rows(const AFAccount &account) {
    QList<Row> result;
    if (hasText(account.login()))
        result.append({QStringLiteral("login_cell"), 0});
    if (hasText(account.password()))
        result.append({QStringLiteral("password_cell"), int(result.size())});
    if (hasText(account.oneTimePassword()))
        result.append({QStringLiteral("otp_cell"), int(result.size())});
    const QList<AFExtra> extras = account.extras().value_or(QList<AFExtra>());
    for (int i = 0; i < extras.size(); ++i)
        result.append({QStringLiteral("extra_cell"), i});
    result.append({QStringLiteral("websites_prompt_cell"), 0});
    const QStringList websites = account.websites().value_or(QStringList());
    for (int i = 0; i < websites.size(); ++i)
        result.append({QStringLiteral("website_cell"), i + 1});
    return result;
}

void SEShowAccountLayout::layoutDidPush(const QVariantMap &params) {
    m_account = params.value(QStringLiteral("account")).value<AFAccount>();
    const QString errorText = params.value(QStringLiteral("errorText")).toString();
    // Empty and missing error texts both become none, so viewDidAppear needs to test only for
    // presence.
    m_errorText = errorText.isEmpty() ? std::nullopt : std::optional<QString>(errorText);
    m_showCloseButton = params.value(QStringLiteral("closeButton")).toBool();
    m_showSelectButton = params.value(QStringLiteral("hasSelectButton")).toBool();
}

// A close button asked for by the caller wins even when there is a layout to go back to.
bool SEShowAccountLayout::isNavigationBack() const {
    return popup().canGoBack() && !m_showCloseButton;
}

// Going back passes the account along, including a star changed here; closing returns nothing.
void SEShowAccountLayout::navigationButtonDidClick() {
    if (isNavigationBack())
        popup().popLayout({{QStringLiteral("account"), QVariant::fromValue(m_account)}});
    else
        popup().close();
}

// Everything is set again from the stored account, because the same layout object can be pushed
// with another account.
void SEShowAccountLayout::viewWillAppear() {
    reloadData();
    m_layoutTitleField->setText(m_account.title2().value_or(QString()));
    m_layoutTitleField->setToolTip(m_layoutTitleField->text());
    updateStar();
    m_selectButton->setVisible(m_showSelectButton);
}

void SEShowAccountLayout::viewDidAppear() {
    // The first copy button, so Return or Space copies the first value at once.
    if (QWidget *first = m_tableView->widget()->findChild<QWidget *>(QStringLiteral("copyButton")))
        first->setFocus();
    else
        m_tableView->setFocus();
    // The error text is not cleared afterwards, so it shows again if the view reappears without a
    // new push.
    if (m_errorText)
        showToast(QColor(0xd7, 0x26, 0x1e), *m_errorText, 2);
}

// Taking an item out of the layout does not delete its widget, so both are deleted here. The
// stretch at the end has no widget; its null pointer is harmless to delete.
void SEShowAccountLayout::reloadData() {
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const Row &row : rows(m_account))
        m_rowsLayout->addWidget(cellForRow(row));
    // The stretch takes the leftover height, so a short list stays at the top. The loop above
    // removes the old one, so stretches do not pile up.
    m_rowsLayout->addStretch();
}

// Expects a row made by rows from the current account: the extras and websites branches
// dereference the optional lists and index them unchecked, which holds because such rows exist
// only for entries that are there.
QWidget *SEShowAccountLayout::cellForRow(const Row &row) {
    QWidget *parent = m_tableView->widget();
    // Sends the cell's copy signal to the clipboard. It returns the base type, so the password and
    // one-time password branches keep their own pointer for the setters that only those cells
    // have.
    auto wire = [this](SEShowAccountCell *cell) {
        connect(cell, &SEShowAccountCell::copyButtonDidClick, this,
                [this](const std::optional<QString> &text) { copyTextToClipboard(text); });
        return cell;
    };
    if (row.identifier == QLatin1String("login_cell")) {
        auto *cell = wire(new SEShowAccountCell(parent));
        cell->setLogin(m_account.login());
        cell->setObjectName(row.identifier);
        return cell;
    }
    if (row.identifier == QLatin1String("password_cell")) {
        auto *cell = new SEShowAccountPasswordCell(parent);
        wire(cell)->setObjectName(row.identifier);
        cell->setPassword(m_account.password());
        return cell;
    }
    if (row.identifier == QLatin1String("otp_cell")) {
        auto *cell = new SEShowAccountOneTimePasswordCell(parent);
        wire(cell);
        cell->setOneTimePassword(m_account.oneTimePassword().value_or(QString()));
        cell->setObjectName(row.identifier);
        return cell;
    }
    if (row.identifier == QLatin1String("extra_cell")) {
        auto *cell = wire(new SEShowAccountCell(parent));
        cell->setExtra(m_account.extras()->at(row.subrow));
        cell->setObjectName(row.identifier);
        return cell;
    }
    // The prompt is a plain label without a copy button, so it needs no wiring.
    if (row.identifier == QLatin1String("websites_prompt_cell")) {
        auto *prompt = new QLabel(Strings::localized(QStringLiteral("websites_prompt")), parent);
        prompt->setObjectName(QStringLiteral("websitesPromptField"));
        prompt->setContentsMargins(8, 8, 8, 0);
        QPalette palette = prompt->palette();
        palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
        prompt->setPalette(palette);
        return prompt;
    }
    // A website: an underlined link that opens it in the default browser; the popup stays.
    const QString website = m_account.websites()->at(row.subrow - 1);
    // The button starts without text because the address must first be shortened with the button's
    // own font metrics. The width is taken from the popup when the row is built: a popup 400
    // pixels wide leaves 340 for the text.
    QPushButton *button = makeLinkButton(QString(), "websiteButton");
    button->setParent(parent);
    // A long address is cut at its end to the row; the tool tip keeps it whole.
    button->setText(button->fontMetrics().elidedText(website, Qt::ElideRight, popup().width() - 60));
    button->setToolTip(website);
    button->setStyleSheet(QStringLiteral("text-align: left; padding-left: 8px;"));
    QFont font = button->font();
    font.setUnderline(true);
    button->setFont(font);
    // The lambda holds its own copy of the full address, so the link opens the whole address even
    // when the button shows a shortened one.
    connect(button, &QPushButton::clicked, this, [website] { UrlUtils::openWebsite(website); });
    return button;
}

// The star is drawn as text, filled when on and hollow when off, so any icon is removed first. The
// description gives the same state to accessibility tools, which cannot rely on the glyph or
// colour.
void SEShowAccountLayout::updateStar() {
    m_starButton->setAccessibleDescription(m_account.hasStar() ? QStringLiteral("on") : QStringLiteral("off"));
    m_starButton->setIcon(QIcon());
    m_starButton->setText(m_account.hasStar() ? QStringLiteral("\u2605") : QStringLiteral("\u2606"));
    QPalette palette = m_starButton->palette();
    palette.setColor(QPalette::ButtonText,
                     m_account.hasStar() ? accountStarColor : this->palette().color(QPalette::PlaceholderText));
    m_starButton->setPalette(palette);
}

// The local account changes first, so the button and the model both get the new state.
void SEShowAccountLayout::starButtonDidClick() {
    m_account.setHasStar(!m_account.hasStar());
    updateStar();
    SEPopupModel::instance().setAccountHasStar(m_account);
}

// The key differs from the one used for going back, which lets the receiving layout tell a
// selection from a plain return.
void SEShowAccountLayout::selectButtonDidClick() {
    popup().popLayout({{QStringLiteral("selectedAccount"), QVariant::fromValue(m_account)}});
}
