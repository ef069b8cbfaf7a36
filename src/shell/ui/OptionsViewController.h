#pragma once

#include "shell/OptionsPaneModel.h"

#include <QWidget>

class QCheckBox;
class QComboBox;

// The options pane of the preferences: interface language, the database and label shown after
// unlocking, card list and search settings, website icons. Each control writes its setting at once;
// the database and label lists are read again every time the pane shows.
class OptionsViewController : public QWidget {
    Q_OBJECT
public:
    explicit OptionsViewController(QWidget *parent = nullptr);

    OptionsPaneModel &model() { return m_model; }
    void fillDefaultDatabasePopup();
    void fillDefaultLabelPopup();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCheckBox *checkBox(const char *key, bool (OptionsPaneModel::*getter)() const,
                        void (OptionsPaneModel::*setter)(bool));
    QComboBox *popup(const char *key, const QStringList &titles, int (OptionsPaneModel::*getter)() const,
                     void (OptionsPaneModel::*setter)(int));
    void languageDidChange(const QString &name);
    void clearCache();
    void showMessage(const QString &key);

    OptionsPaneModel m_model;
    QComboBox *m_languagePopup;
    QComboBox *m_defaultDatabasePopup;
    QComboBox *m_defaultLabelPopup;
};
