#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class EditCardModel;
class EditCardWindowController;
class QAction;
class QTableWidget;
class QWidget;

// The base of the editor's tab controllers: each reads the card afresh from the edit model every
// time, so it always shows the card as currently edited.
class EditCardTab : public QObject {
    Q_OBJECT
public:
    explicit EditCardTab(EditCardWindowController *controller);

    EditCardWindowController *controller() const { return m_controller; }
    std::shared_ptr<EditCardModel> model() const;

protected:
    // The last row of a list: one button titled by the key, named after it.
    QWidget *buttonRow(const QString &key, const std::function<void()> &clicked);
    // The first time of an installation (the setting still false) shows the warning over the
    // editor before going on; later times go on at once.
    void warnOnceThen(const QString &settingKey, const QString &warningKey, const std::function<void()> &then);
    // A file panel as a sheet on the editor; the last chosen file goes to chosen.
    void openFilePanel(const QString &name, const QString &filter, const std::function<void(const QString &)> &chosen);
    // The table row holding the cell that a row menu's item stands for; -1 when it is gone.
    static int rowForItem(QTableWidget *table, QAction *item);

private:
    QPointer<EditCardWindowController> m_controller;
};
