#pragma once

#include <QWidget>

#include <memory>

class CompromisedPasswordsModel;
class LabelListModel;
class QBoxLayout;
class QLabel;
class QPushButton;

// The strip above the card list while the breached-passwords label is current: when the passwords
// were last checked, and a button that opens the check sheet.
class CompromisedPasswordsViewController : public QWidget {
    Q_OBJECT
public:
    // The models default to the program's own.
    explicit CompromisedPasswordsViewController(CompromisedPasswordsModel *model = nullptr,
                                                LabelListModel *labels = nullptr, QWidget *parent = nullptr);
    ~CompromisedPasswordsViewController() override;

    void updateView();
    void updateLastCheck();
    void checkPasswordsButtonDidClick();
    // Stops following the models (the main window closes).
    Q_INVOKABLE void windowWillClose();

protected:
    // A narrow strip puts the button under the text, so that neither is cut off.
    void resizeEvent(QResizeEvent *event) override;

private:
    CompromisedPasswordsModel &m_model;
    LabelListModel &m_labels;
    std::shared_ptr<int> m_observerToken;
    QLabel *m_lastCheckField;
    QPushButton *m_checkPasswordsButton;
    QBoxLayout *m_layout;
};
