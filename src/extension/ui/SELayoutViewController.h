#pragma once

#include <QColor>
#include <QString>
#include <QVariantMap>
#include <QWidget>

class QAbstractButton;

class QAbstractItemDelegate;
class QAbstractItemModel;
class QLabel;
class QListView;
class QPushButton;
class QToolButton;
class SEPopupViewController;

// The base of every screen of the popup: the push and pop hooks, help, the problem report, and
// copying with a short notice (the toast) over the bottom of the screen. A screen takes its input
// only from the push and pop parameters.
class SELayoutViewController : public QWidget {
    Q_OBJECT
public:
    explicit SELayoutViewController(QWidget *parent = nullptr);

    SEPopupViewController &popup() const;

    // Before the screen is shown, with the push parameters (possibly empty).
    virtual void layoutDidPush(const QVariantMap &params);
    // When the screen is the top again, with the name of the screen popped from above it.
    virtual void layoutDidPop(const QString &name, const QVariantMap &params);
    // Called each time the screen is about to show and has just shown.
    virtual void viewWillAppear() {}
    virtual void viewDidAppear() {}
    // Forwards from the popup; screens that care override them.
    virtual void wrongPasswordDidEnter() {}
    virtual void showInsertLoginPopupWithLogins(const QStringList &) {}

    // Shows the back image when isNavigationBack(), else the close image.
    void setNavigationButton();
    virtual bool isNavigationBack() const;
    // Back pops with no parameters; close closes the popup.
    virtual void navigationButtonDidClick();

    void showHelp();
    void reportProblem();
    void copyTextToClipboard(const std::optional<QString> &text);
    void showToast(const QColor &color, const QString &text, int seconds);
    void setToast();
    QLabel *toast() const { return m_toast; }
    // Whether a toast is on screen (not yet faded out).
    bool isToastShown() const;

    // Gives the widget its object and accessible name, so tests and assistive technology find it.
    template <typename W> static W *named(W *widget, const char *name) {
        widget->setObjectName(QString::fromLatin1(name));
        widget->setAccessibleName(QString::fromLatin1(name));
        return widget;
    }

    // A show/hide button names what it will do: reveal while the value is hidden, hide while shown.
    // The theme's eye icon where there is one, the text otherwise.
    static void setRevealButton(QAbstractButton *button, bool shown);

    // The problem-report address: the form with the page, the version and the browser in its query.
    static QUrl problemReportUrl(const QString &form, const QString &href, const QString &version);

protected:
    void resizeEvent(QResizeEvent *event) override;

    // The help button, which opens the help page and closes the popup.
    QPushButton *makeHelpButton();
    // The button to the options screen; hidden while this build has no options screen.
    QPushButton *makeOptionsButton();
    // The back-or-close button at the top left; it calls navigationButtonDidClick(). Escape clicks it.
    QToolButton *makeNavigationButton(const char *name = "navigationButton");
    // The screen's title in the top bar, bold.
    QLabel *makeTitleField();
    // A flat, link-styled button.
    QPushButton *makeLinkButton(const QString &text, const char *name);
    // A small button of the top bar: the theme's icon, or the text where the theme has none.
    QToolButton *makeToolButton(const char *name, const QString &themeIcon, const QString &text);
    // A list of one-column rows drawn by the cell; arrows move, Return and double-click choose.
    QListView *makeTableView(QAbstractItemModel *model, QAbstractItemDelegate *cell);
    // The text with the symbol before it, where the font can draw the symbol.
    QString withSymbol(char32_t symbol, const QString &text) const;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void hideToast(quint64 serial);

    QLabel *m_toast = nullptr;
    QToolButton *m_navigationButton = nullptr;
    // Counts toasts: only the newest one's timer fades it.
    quint64 m_toastSerial = 0;
};
