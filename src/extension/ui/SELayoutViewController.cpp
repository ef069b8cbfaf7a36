/*
 * Gives the popup's screens their shared parts: ready-made buttons and views, default navigation,
 * help, problem reports and the toast. Subclasses call the make functions while building their
 * layouts, and the clicks come back here or to virtual methods that they can override. The toast
 * is a label outside any layout, shown and hidden by opacity alone; resizeEvent places it,
 * showToast displays it, and a timer later starts its fade. Help and problem reports open their
 * address through the host, then close the popup.
 */
#include "extension/ui/SELayoutViewController.h"

#include "extension/ExtensionConstants.h"
#include "extension/SEClipboard.h"
#include "extension/SEHandler.h"
#include "extension/SEPopupModel.h"
#include "extension/SESettingsModel.h"
#include "extension/ui/SEPopupViewController.h"
#include "platform/Strings.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrlQuery>

SELayoutViewController::SELayoutViewController(QWidget *parent) : QWidget(parent) {
    m_toast = new QLabel(this);
    m_toast->setObjectName(QStringLiteral("toast"));
    m_toast->setAlignment(Qt::AlignCenter);
    m_toast->setAutoFillBackground(true);
    // setToast, isToastShown and showToast cast the label's effect to this type without a check,
    // so it must not be replaced by another kind of effect.
    m_toast->setGraphicsEffect(new QGraphicsOpacityEffect(m_toast));
    setToast();
}

SEPopupViewController &SELayoutViewController::popup() const {
    return SEPopupViewController::instance();
}

QPushButton *SELayoutViewController::makeHelpButton() {
    auto *button = named(new QPushButton(QStringLiteral("?"), this), "helpButton");
    button->setToolTip(Strings::localized(QStringLiteral("help_button")));
    // A round-ish square like the usual help button, not a full-width push button.
    button->setMaximumWidth(button->sizeHint().height() * 3 / 2);
    connect(button, &QPushButton::clicked, this, &SELayoutViewController::showHelp);
    return button;
}

QPushButton *SELayoutViewController::makeOptionsButton() {
    auto *button = named(new QPushButton(Strings::localized(QStringLiteral("options_button")), this), "optionsButton");
    button->setVisible(SEPopupViewController::canCreateLayout(LayoutName::options));
    connect(button, &QPushButton::clicked, this, [this] { popup().pushLayout(LayoutName::options, {}); });
    return button;
}

QToolButton *SELayoutViewController::makeNavigationButton(const char *name) {
    m_navigationButton = named(new QToolButton(this), name);
    m_navigationButton->setAutoRaise(true);
    m_navigationButton->setFocusPolicy(Qt::StrongFocus);
    // Goes through a lambda to the virtual method, so a subclass's override decides what the click
    // does.
    connect(m_navigationButton, &QToolButton::clicked, this, [this] { navigationButtonDidClick(); });
    // Runs in the subclass's constructor, where virtual calls already reach that subclass:
    // SENotFoundLayout's isNavigationBack returns false, so its button gets the close image. The
    // image stays as it is until setNavigationButton is called again.
    setNavigationButton();
    return m_navigationButton;
}

void SELayoutViewController::setNavigationButton() {
    // Screens that never made a navigation button may call this too.
    if (!m_navigationButton)
        return;
    const bool back = isNavigationBack();
    m_navigationButton->setIcon(
        back ? QIcon::fromTheme(QStringLiteral("go-previous"), style()->standardIcon(QStyle::SP_ArrowBack))
             : QIcon::fromTheme(QStringLiteral("window-close"), style()->standardIcon(QStyle::SP_TitleBarCloseButton)));
    const QString text = Strings::localized(back ? QStringLiteral("back_button") : QStringLiteral("close_button"));
    m_navigationButton->setToolTip(text);
    m_navigationButton->setAccessibleDescription(text);
}

bool SELayoutViewController::isNavigationBack() const {
    return popup().canGoBack();
}

// Asks the popup again at the time of the click, so the action follows the current stack even if
// the image was set earlier.
void SELayoutViewController::navigationButtonDidClick() {
    if (popup().canGoBack())
        popup().popLayout({});
    else
        popup().close();
}

QLabel *SELayoutViewController::makeTitleField() {
    auto *title = named(new QLabel(this), "layoutTitleField");
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    // A long account title must not widen the fixed-size popup.
    title->setMinimumWidth(1);
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return title;
}

QPushButton *SELayoutViewController::makeLinkButton(const QString &text, const char *name) {
    auto *button = named(new QPushButton(text, this), name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, palette.color(QPalette::Link));
    button->setPalette(palette);
    return button;
}

QToolButton *SELayoutViewController::makeToolButton(const char *name, const QString &themeIcon, const QString &text) {
    auto *button = named(new QToolButton(this), name);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setToolTip(text);
    // fromTheme gives a null icon when the theme lacks the name; the text then stands in, so the
    // button is never blank.
    const QIcon icon = QIcon::fromTheme(themeIcon);
    if (icon.isNull())
        button->setText(text);
    else
        button->setIcon(icon);
    return button;
}

QListView *SELayoutViewController::makeTableView(QAbstractItemModel *model, QAbstractItemDelegate *cell) {
    auto *view = named(new QListView(this), "tableView");
    // The view takes ownership of neither the model nor the delegate, so the caller must keep both
    // alive as long as the view.
    view->setModel(model);
    view->setItemDelegate(cell);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets the view measure one row and use that size for the rest, so the delegate must give all
    // rows the same size.
    view->setUniformItemSizes(true);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return view;
}

// Without the font check, a missing glyph could show as an empty box. The symbol is a char32_t
// because one such as 0x1F50D does not fit in a single QChar.
QString SELayoutViewController::withSymbol(char32_t symbol, const QString &text) const {
    if (!fontMetrics().inFontUcs4(symbol))
        return text;
    return QString::fromUcs4(&symbol, 1) + QLatin1Char(' ') + text;
}

void SELayoutViewController::keyPressEvent(QKeyEvent *event) {
    // Escape steps back one screen, or closes the popup on the first one, like the navigation button.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_navigationButton &&
        !m_navigationButton->isHidden()) {
        // Clicking the button, instead of calling the method, keeps Escape and the mouse on one
        // path. A screen that hides the button also turns this shortcut off.
        m_navigationButton->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SELayoutViewController::layoutDidPush(const QVariantMap &) {}

void SELayoutViewController::layoutDidPop(const QString &, const QVariantMap &) {}

// The popup closes even when there is no host to open the page.
void SELayoutViewController::showHelp() {
    if (SEHost *host = SEHandler::instance().host()) {
        QUrl url(SESettingsModel::instance().helpUrl());
        // Starts from the query already in the address, so its existing items are kept and "id" is
        // added to them.
        QUrlQuery query(url);
        query.addQueryItem(QStringLiteral("id"), ExtensionConstants::helpId);
        url.setQuery(query);
        host->openUrl(url);
    }
    popup().close();
}

QUrl SELayoutViewController::problemReportUrl(const QString &form, const QString &href, const QString &version) {
    QUrl url(form);
    QUrlQuery query(url);
    // The page address is one query value: its own "&", "=", "#" and "+" must not split it.
    auto component = [](const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    // For example, a page address containing "a=1&b=2" is added as "a%3D1%26b%3D2" and stays one
    // value.
    query.addQueryItem(QStringLiteral("url"), component(href));
    query.addQueryItem(QStringLiteral("version"), component(version));
    query.addQueryItem(QStringLiteral("browser"), component(ExtensionConstants::browserName));
    url.setQuery(query);
    return url;
}

void SELayoutViewController::reportProblem() {
    const QString href = SEPopupModel::instance().href();
    const QString version = QStringLiteral(KESTROVA_VERSION);
    // With no page address there is nothing to report, so the popup stays open. A missing host, in
    // contrast, still closes it below.
    if (href.isEmpty() || version.isEmpty())
        return;
    if (SEHost *host = SEHandler::instance().host())
        host->openUrl(problemReportUrl(SESettingsModel::instance().reportProblemUrl(), href, version));
    popup().close();
}

// No value means no copy and no notice; an empty string is a value, so it is copied and announced.
void SELayoutViewController::copyTextToClipboard(const std::optional<QString> &text) {
    if (!text)
        return;
    SEClipboard::setText(*text);
    showToast(palette().color(QPalette::Highlight), Strings::localized(QStringLiteral("text_copied_message")), 1);
}

void SELayoutViewController::setToast() {
    static_cast<QGraphicsOpacityEffect *>(m_toast->graphicsEffect())->setOpacity(0);
}

bool SELayoutViewController::isToastShown() const {
    return static_cast<QGraphicsOpacityEffect *>(m_toast->graphicsEffect())->opacity() > 0;
}

void SELayoutViewController::showToast(const QColor &color, const QString &text, int seconds) {
    QPalette palette = m_toast->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::WindowText, Qt::white);
    m_toast->setPalette(palette);
    m_toast->setText(text);
    // Widgets created after the toast are stacked above it, so it has to be brought forward.
    m_toast->raise();
    static_cast<QGraphicsOpacityEffect *>(m_toast->graphicsEffect())->setOpacity(1);
    // Each timer remembers its own toast's number. If toast 1 shows at 0 ms and toast 2 at 600 ms,
    // each for one second, the timer at 1000 ms finds 1 against 2 and does nothing; the one at
    // 1600 ms starts the fade.
    const quint64 serial = ++m_toastSerial;
    // Passing this as the context drops the timer if the screen is destroyed first.
    QTimer::singleShot(seconds * 1000, this, [this, serial] { hideToast(serial); });
}

void SELayoutViewController::hideToast(quint64 serial) {
    // A newer toast keeps showing: only the fading of the newest one counts.
    if (serial != m_toastSerial)
        return;
    // With no start value the fade begins at the current opacity. The toast counts as shown until
    // it reaches 0, half a second later.
    auto *animation = new QPropertyAnimation(m_toast->graphicsEffect(), "opacity", this);
    animation->setDuration(500);
    animation->setEndValue(0.0);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SELayoutViewController::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // No layout manages the toast, so it is placed by hand across the full width at the bottom. A
    // height hint of 16 gives a strip 28 high, starting 28 above the lower edge.
    const int height = m_toast->sizeHint().height() + 12;
    m_toast->setGeometry(0, this->height() - height, width(), height);
}

void SELayoutViewController::setRevealButton(QAbstractButton *button, bool shown) {
    const QString text = Strings::localized(shown ? QStringLiteral("hide_button") : QStringLiteral("show_button"));
    const QIcon icon = QIcon::fromTheme(shown ? QStringLiteral("view-hidden") : QStringLiteral("view-visible"));
    // Set whether or not an icon is found, so an icon-only button still says what it does.
    button->setToolTip(text);
    button->setAccessibleDescription(text);
    if (icon.isNull())
        button->setText(text);
    else
        button->setIcon(icon);
}
