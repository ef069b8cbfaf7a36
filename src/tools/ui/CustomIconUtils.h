#pragma once

#include <QByteArray>
#include <functional>

class QWidget;

// Lets the user pick a picture file as a card's custom icon. The completion receives the PNG bytes
// and runs only when an acceptable picture was chosen; a picture larger than 256 in either
// direction is refused with an alert on the window, a file that is no picture silently.
class CustomIconUtils {
public:
    using Completion = std::function<void(const QByteArray &png)>;

    static void selectCustomIconForWindow(QWidget *window, Completion completion);
    // The rest of the flow once a file is chosen (the file panel's part, reachable from tests).
    static void handleChosenFile(QWidget *window, const QString &path, const Completion &completion);
    // The file filter of every picture format that can be decoded here.
    static QString imageFileFilter();
};
