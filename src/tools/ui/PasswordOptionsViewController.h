#pragma once

#include <QWidget>

class PasswordSettings;
class QCheckBox;
class QLineEdit;

// The generator's options: the separators of memorable passwords, the symbols of random ones and
// the exclusion of look-alike characters. Every edit is stored at once; there is no cancel.
class PasswordOptionsViewController : public QWidget {
    Q_OBJECT
public:
    explicit PasswordOptionsViewController(QWidget *parent = nullptr);
    explicit PasswordOptionsViewController(PasswordSettings &settings, QWidget *parent = nullptr);

    void okButtonDidClick();
    // Default alphabets and no exclusion.
    void restoreButtonDidClick();

Q_SIGNALS:
    void passwordOptionsDidClose();

private:
    void showSettings();

    PasswordSettings &m_settings;
    QLineEdit *m_separatorsField;
    QLineEdit *m_symbolsField;
    QCheckBox *m_excludeSimilarCharactersButton;
};
