/*
 * Builds message boxes whose answers are numbered from firstButtonReturn in the order the buttons
 * were added, and shows them either blocking or as a sheet that reports to a completion. Both ways
 * first ask scriptedAnswer(), so tests can supply an answer without a window appearing. The queue
 * of scripted answers and the hook are shared by all alerts. The order of m_buttons ties the parts
 * together: it turns a click into an answer and an answer back into a button.
 */
#include "platform/ui/CustomAlert.h"

#include "platform/DispatchQueue.h"
#include "platform/Strings.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <deque>
#include <optional>

namespace {
// Main thread only, like every alert.
std::deque<int> &scriptedAnswers() {
    static std::deque<int> answers;
    return answers;
}

CustomAlert::AnswerHook &answerHook() {
    static CustomAlert::AnswerHook hook;
    return hook;
}

// Strings::localized() returns the key itself for a missing text; an empty string here keeps a
// button titled like the key from matching.
QString localizedOrEmpty(const QString &key) {
    return Strings::contains(key) ? Strings::localized(key) : QString();
}

QMessageBox::Icon iconFor(CustomAlert::Style style) {
    switch (style) {
    case CustomAlert::InformationalStyle:
        return QMessageBox::Information;
    case CustomAlert::CriticalStyle:
        return QMessageBox::Critical;
    case CustomAlert::WarningStyle:
        break;
    }
    return QMessageBox::Warning;
}
} // namespace

CustomAlert::CustomAlert(QWidget *parent) : QMessageBox(parent) {}

std::unique_ptr<CustomAlert> CustomAlert::alertWithMessage(const QString &message, const QString &firstButton,
                                                           const QString &secondButton, const QString &thirdButton,
                                                           const QString &informativeText, Style style) {
    QStringList buttons{firstButton};
    // A third title without a second is ignored.
    if (!secondButton.isEmpty()) {
        buttons.append(secondButton);
        if (!thirdButton.isEmpty())
            buttons.append(thirdButton);
    }
    return alertWithMessage(message, buttons, informativeText, style);
}

std::unique_ptr<CustomAlert> CustomAlert::alertWithMessage(const QString &message, const QStringList &buttons,
                                                           const QString &informativeText, Style style) {
    auto alert = std::make_unique<CustomAlert>();
    if (!message.isEmpty())
        alert->setText(message);
    for (const QString &title : buttons)
        alert->addAlertButton(title);
    if (!informativeText.isEmpty())
        alert->setSmallInformativeText(informativeText);
    alert->m_style = style;
    alert->setIcon(iconFor(style));
    return alert;
}

void CustomAlert::addAlertButton(const QString &title) {
    QPushButton *button = addButton(title, QMessageBox::AcceptRole);
    m_buttons.append(button);
    // Like the desktop's own alerts, the first button is the default until an OK button claims it.
    if (m_buttons.size() == 1)
        setDefaultButton(button);
    // Roles are recognised by comparing the title with the current language's texts, so other
    // wording gets none. For Cancel then OK, Cancel becomes the escape button and OK the default;
    // for Delete then Cancel, Delete stays the default.
    if (!title.isEmpty() && (title == localizedOrEmpty(QStringLiteral("cancel_button")) ||
                             title == localizedOrEmpty(QStringLiteral("close_button")))) {
        setEscapeButton(button);
        if (defaultButton() == button)
            setDefaultButton(static_cast<QPushButton *>(nullptr));
    } else if (!title.isEmpty() && title == localizedOrEmpty(QStringLiteral("ok_button"))) {
        setDefaultButton(button);
    }
}

// Bold is applied here, so a message without informative text keeps its normal weight. The label
// is found by the name Qt gives it internally; if the lookup fails, the message is merely not
// bold.
void CustomAlert::setSmallInformativeText(const QString &text) {
    setInformativeText(text);
    // The message is the headline, in bold; the informative text reads in the system's own font
    // and size, so that the alert follows the desktop's font settings.
    if (auto *label = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
}

// Call it after the buttons are added: an answer with no button is ignored, and an OK button added
// later would take the default back. For example, firstButtonReturn + 1 gives index 1, the second
// button.
void CustomAlert::setSafeAnswer(int answer) {
    const int index = answer - firstButtonReturn;
    if (index < 0 || index >= m_buttons.size())
        return;
    m_safeButton = m_buttons.at(index);
    setDefaultButton(m_safeButton);
    setEscapeButton(m_safeButton);
}

QStringList CustomAlert::buttonTitles() const {
    QStringList titles;
    for (const QPushButton *button : m_buttons)
        titles.append(button->text());
    return titles;
}

// A null or foreign button is not found and gives stopResponse, which covers a box that ends with
// no button clicked.
int CustomAlert::answerFor(QAbstractButton *button) const {
    const qsizetype index = m_buttons.indexOf(static_cast<QPushButton *>(button));
    return index < 0 ? stopResponse : firstButtonReturn + int(index);
}

// Queued answers come before the hook and each is used once; the hook runs only when the queue is
// empty.
std::optional<int> CustomAlert::scriptedAnswer() const {
    auto &answers = scriptedAnswers();
    if (!answers.empty()) {
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    if (answerHook())
        return answerHook()(*this);
    return std::nullopt;
}

int CustomAlert::runModal() {
    if (auto answer = scriptedAnswer())
        return *answer;
    exec();
    return answerFor(clickedButton());
}

void CustomAlert::beginSheetModal(std::unique_ptr<CustomAlert> alert, QWidget *window, Completion completion) {
    if (auto answer = alert->scriptedAnswer()) {
        // A sheet ends after its presenter has returned; a scripted one does too.
        alert.reset();
        DispatchQueue::main().async([completion = std::move(completion), answer = *answer] {
            if (completion)
                completion(answer);
        });
        return;
    }
    CustomAlert *sheet = alert.release();
    // The flags are passed on because setParent() without them would turn the dialog into a plain
    // child widget inside the window.
    if (window)
        sheet->setParent(window, sheet->windowFlags());
    auto done = std::make_shared<bool>(false);
    connect(sheet, &QDialog::finished, sheet, [sheet, done, completion = std::move(completion)](int) {
        if (*done)
            return;
        *done = true;
        const int answer = sheet->answerFor(sheet->clickedButton());
        if (completion)
            completion(answer);
        // Deferred, because the sheet is still inside its own signal.
        sheet->deleteLater();
    });
    sheet->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    sheet->open();
}

void CustomAlert::scriptAnswer(int answer) {
    scriptedAnswers().push_back(answer);
}

int CustomAlert::scriptedAnswerCount() {
    return int(scriptedAnswers().size());
}

void CustomAlert::setAnswerHook(AnswerHook hook) {
    answerHook() = std::move(hook);
}

// Both stores outlive any single alert, so answers left over from one test would otherwise reach
// alerts in the next.
void CustomAlert::resetScripting() {
    scriptedAnswers().clear();
    answerHook() = nullptr;
}

void CustomAlert::showEvent(QShowEvent *event) {
    QMessageBox::showEvent(event);
    // Buttons keep their frame at all times, and no separator line sits beside them.
    for (QPushButton *button : m_buttons)
        button->setFlat(false);
    if (m_safeButton)
        m_safeButton->setFocus(Qt::ActiveWindowFocusReason);
    if (m_buttons.isEmpty() || !m_buttons.first()->parentWidget())
        return;
    // Labels are frames too, so the shape decides which children are separator lines.
    for (QFrame *frame : m_buttons.first()->parentWidget()->findChildren<QFrame *>(Qt::FindDirectChildrenOnly)) {
        if (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine)
            frame->hide();
    }
}
