#include "widgets/WindowRoles.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {
// Looks only at the show of a top-level window; every other event passes untouched.
class RoleTagger : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->isWindow()) {
                if (widget->windowRole().isEmpty())
                    widget->setWindowRole(QString::fromLatin1(widget->metaObject()->className()));
                // A window whose flags changed (Above All) is shown on a new native window, made
                // after this event and without the role: it is given again once the window shows.
                QPointer<QWidget> shown(widget);
                QTimer::singleShot(0, widget, [shown] {
                    if (shown)
                        shown->setWindowRole(shown->windowRole());
                });
            }
        }
        return false;
    }
};
} // namespace

void WindowRoles::tagWithControllerClass(QWidget *window, const char *className) {
    if (window && window->windowRole().isEmpty())
        window->setWindowRole(QString::fromLatin1(className));
}

void WindowRoles::tagEveryWindow() {
    static RoleTagger *tagger = nullptr;
    if (tagger || !qApp)
        return;
    tagger = new RoleTagger(qApp);
    qApp->installEventFilter(tagger);
}
