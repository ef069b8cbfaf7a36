/*
 * Ranks icon candidates by type and completes their addresses. The position in priorities() is the
 * rank, so reordering that list changes what priority() returns.
 */
#include "storage/WebsiteIconLink.h"

WebsiteIconLink WebsiteIconLink::linkWithType(const QString &type, const QString &address) {
    WebsiteIconLink link;
    link.type = type;
    link.address = address;
    return link;
}

const QStringList &WebsiteIconLink::priorities() {
    static const QStringList list{QStringLiteral("shortcut icon"),
                                  QStringLiteral("icon"),
                                  QStringLiteral("image_src"),
                                  QStringLiteral("og:image"),
                                  QStringLiteral("image"),
                                  QStringLiteral("msapplication-square70x70logo"),
                                  QStringLiteral("msapplication-TileImage"),
                                  QStringLiteral("msapplication-square150x150logo"),
                                  QStringLiteral("msapplication-square310x310logo"),
                                  QStringLiteral("apple-touch-icon"),
                                  QStringLiteral("apple-touch-icon-precomposed")};
    return list;
}

int WebsiteIconLink::priority() const {
    // indexOf gives -1 for an unknown type, which is lifted to 0, the rank of "shortcut icon". The
    // highest rank is 10, for "apple-touch-icon-precomposed".
    return std::max(0, int(priorities().indexOf(type)));
}

QUrl WebsiteIconLink::urlRelativeToUrl(const QUrl &pageUrl) const {
    // On the page /a/b.html, "icon.png" becomes /a/icon.png and "/icon.png" stays at the root; an
    // absolute address keeps its own host.
    return pageUrl.resolved(QUrl(address));
}
