#include "exchange/ImportFormatFactory.h"

#include "exchange/ImportFormat.h"
#include "exchange/KestrovaFormat.h"
#include "platform/NeverDestroyed.h"

#include <algorithm>

namespace {

bool isOrderedBefore(const ImportFormat &a, const ImportFormat &b) {
    return QString::localeAwareCompare(a.name().toCaseFolded(), b.name().toCaseFolded()) < 0;
}

} // namespace

ImportFormatFactory &ImportFormatFactory::instance() {
    static NeverDestroyed<ImportFormatFactory> factory([] {
        ImportFormatFactory made;
        made.populate();
        return made;
    });
    return *factory;
}

ImportFormatFactory::ImportFormatFactory() = default;

void ImportFormatFactory::populate() {
    m_formats.clear();
    registerFormat(std::make_shared<KestrovaFormat>());
}

void ImportFormatFactory::registerFormat(std::shared_ptr<ImportFormat> format) {
    const auto position =
        std::upper_bound(m_formats.begin(), m_formats.end(), format,
                         [](const std::shared_ptr<ImportFormat> &a, const std::shared_ptr<ImportFormat> &b) {
                             return isOrderedBefore(*a, *b);
                         });
    m_formats.insert(position, std::move(format));
}
