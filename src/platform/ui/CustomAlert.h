#pragma once

#include <QList>
#include <QMessageBox>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QPushButton;

// Every alert of the application. Buttons answer 1000, 1001 and 1002 in the order they were
// added. An alert is either run modally (runModal) or begun as a window-modal sheet on a window
// (beginSheetModal), whose completion runs once when it ends.
//
// Tests and headless runs never block on an alert: scripted answers are taken first, then the
// answer hook, and only without either is the alert really shown.
class CustomAlert : public QMessageBox {
    Q_OBJECT
public:
    enum Style { WarningStyle = 0, InformationalStyle = 1, CriticalStyle = 2 };

    static constexpr int firstButtonReturn = 1000;
    static constexpr int secondButtonReturn = 1001;
    static constexpr int thirdButtonReturn = 1002;
    // The answer of a sheet ended from outside (its window hid or closed), with no button pressed.
    static constexpr int stopResponse = -1000;

    using Completion = std::function<void(int answer)>;
    using AnswerHook = std::function<int(const CustomAlert &alert)>;

    explicit CustomAlert(QWidget *parent = nullptr);

    // The first button always; the second when its title is not empty; the third only when both
    // the second and the third are given. Empty message or informative text means none.
    static std::unique_ptr<CustomAlert> alertWithMessage(const QString &message, const QString &firstButton,
                                                         const QString &secondButton, const QString &thirdButton,
                                                         const QString &informativeText, Style style);
    // A new, unshown alert with the buttons in order. A button titled like the localised
    // "cancel_button" or "close_button" answers Escape, one titled like "ok_button" answers Return.
    static std::unique_ptr<CustomAlert> alertWithMessage(const QString &message, const QStringList &buttons,
                                                         const QString &informativeText, Style style);

    // Makes the button of that answer the one Return and Escape press, and gives it the focus: for
    // a question whose other answer cannot be undone, so that a reflexive Return keeps everything.
    void setSafeAnswer(int answer);

    QStringList buttonTitles() const;
    QList<QPushButton *> alertButtons() const { return m_buttons; }
    Style alertStyle() const { return m_style; }

    // Shows the alert application-modal and answers the pressed button.
    int runModal();
    // Shows the alert window-modal on the window without blocking; the alert owns itself from here
    // and is deleted after the completion has run. The completion runs exactly once.
    static void beginSheetModal(std::unique_ptr<CustomAlert> alert, QWidget *window, Completion completion);

    // Scripted answers, taken in order by the next alerts, which are then never shown.
    static void scriptAnswer(int answer);
    static int scriptedAnswerCount();
    // Consulted when no scripted answer is left; an empty hook lets alerts show.
    static void setAnswerHook(AnswerHook hook);
    // Drops scripted answers and the hook.
    static void resetScripting();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void addAlertButton(const QString &title);
    void setSmallInformativeText(const QString &text);
    int answerFor(QAbstractButton *button) const;
    std::optional<int> scriptedAnswer() const;

    QList<QPushButton *> m_buttons;
    QPushButton *m_safeButton = nullptr;
    Style m_style = WarningStyle;
};
