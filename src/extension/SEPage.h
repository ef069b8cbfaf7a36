#pragma once

#include <QString>
#include <QUrl>
#include <QtGlobal>

// A page of the browser as the extension sees it: where it is and which document it shows, so a
// message meant for one document never reaches the next one loaded in the same tab.
struct SEPage {
    qint64 tabId = -1;
    QString documentId;
    QUrl url;
    QString title;

    bool hasUrl() const { return url.isValid() && !url.isEmpty(); }
};
