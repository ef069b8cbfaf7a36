#pragma once

#include "shell/ui/RootWindowController.h"

#include <QPointer>
#include <functional>

class QButtonGroup;
class QLabel;
class QPushButton;

// The first-run window, shown while no main database exists: create a new database, restore it
// from a cloud copy, or restore it from a database file. A new database unlocks the application; a
// restored one locks it, so that its password is typed. Dropped when its window closes.
class SetupWindowController : public RootWindowController {
    Q_OBJECT
public:
    static SetupWindowController *instance();
    static SetupWindowController *current();

    SetupWindowController();
    ~SetupWindowController() override;

    qint64 selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(qint64 index);
    bool isNextEnabled() const { return m_isNextEnabled; }

    void nextButtonDidClick();
    void createNewDatabase();
    void restoreFromCloud();
    void restoreFromFile();
    // The file chosen in the open panel (split out so the flow can be driven without the panel).
    void restoreFromFileAtPath(const QString &path);

protected:
    QWidget *loadWindow() override;
    void windowWillClose() override;

private:
    void localizeView(QWidget *window);

    qint64 m_selectedIndex = -1;
    bool m_isNextEnabled = false;
    QLabel *m_titleField = nullptr;
    QButtonGroup *m_matrix = nullptr;
    QPushButton *m_nextButton = nullptr;
    QPushButton *m_helpButton = nullptr;
};
