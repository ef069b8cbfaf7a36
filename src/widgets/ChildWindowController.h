#pragma once

#include "widgets/BaseWindowController.h"

#include <QPointer>
#include <memory>

// A window shown as the child of a root window (the card editor, the preferences). It floats above
// other windows while "above_all" is on, following the setting while it is open.
class ChildWindowController : public BaseWindowController {
    Q_OBJECT
public:
    explicit ChildWindowController(QObject *parent = nullptr);
    ~ChildWindowController() override;

    // The window that took this one along; it hears when this one closes.
    BaseWindowController *rootController() const { return m_rootController; }
    void setRootController(BaseWindowController *root) { m_rootController = root; }

    void updateAboveAll();
    bool isAboveAll() const;

protected:
    // Subclasses that override these call the base.
    void windowDidLoad() override;
    void windowWillClose() override;
    // Over the root window, or the window the user worked in.
    QWidget *placementAnchor() override;

private:
    void listenToAboveAllNotifications();
    void shutAboveAllNotifications();

    QPointer<BaseWindowController> m_rootController;
    // The settings observer's target: alive exactly while the window observes.
    std::shared_ptr<int> m_observerToken;
};
