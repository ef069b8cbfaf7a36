#include "exchange/ImportFormatFactory.h"

#include "exchange/AvastPasswordsFormat.h"
#include "exchange/BitwardenJsonFormat.h"
#include "exchange/DashlaneJsonFormat.h"
#include "exchange/EWalletFormat.h"
#include "exchange/EnpassFormat.h"
#include "exchange/FSecureFormat.h"
#include "exchange/HandySafeFormat.h"
#include "exchange/ImportFormat.h"
#include "exchange/KeePassFormat.h"
#include "exchange/Keepass2AndroidFormat.h"
#include "exchange/KestrovaFormat.h"
#include "exchange/NSWalletFormat.h"
#include "exchange/OnePasswordPifFormat.h"
#include "exchange/OnePasswordPuxFormat.h"
#include "exchange/PassLockerFormat.h"
#include "exchange/PasswordBossFormat.h"
#include "exchange/PocketFormat.h"
#include "exchange/SafePlusFormat.h"
#include "exchange/StickyPasswordFormat.h"

#include <algorithm>

namespace {

bool isOrderedBefore(const ImportFormat &a, const ImportFormat &b) {
    return QString::localeAwareCompare(a.name().toCaseFolded(), b.name().toCaseFolded()) < 0;
}

} // namespace

ImportFormatFactory &ImportFormatFactory::instance() {
    static ImportFormatFactory *factory = [] {
        auto *made = new ImportFormatFactory;
        made->populate();
        return made;
    }();
    return *factory;
}

ImportFormatFactory::ImportFormatFactory() = default;

void ImportFormatFactory::populate() {
    m_formats.clear();
    // One line per offered format, in the order the wizard lists them in English.
    registerFormat(std::make_shared<OnePasswordPifFormat>());
    registerFormat(std::make_shared<OnePasswordPuxFormat>());
    registerFormat(std::make_shared<AvastPasswordsFormat>());
    registerFormat(std::make_shared<BitwardenJsonFormat>());
    registerFormat(std::make_shared<DashlaneJsonFormat>());
    registerFormat(std::make_shared<EnpassFormat>());
    registerFormat(std::make_shared<EWalletFormat>());
    registerFormat(std::make_shared<FSecureFormat>());
    registerFormat(std::make_shared<HandySafeFormat>());
    registerFormat(std::make_shared<KeePassFormat>());
    registerFormat(std::make_shared<Keepass2AndroidFormat>());
    registerFormat(std::make_shared<KestrovaFormat>());
    registerFormat(std::make_shared<NSWalletFormat>());
    registerFormat(std::make_shared<PassLockerFormat>());
    registerFormat(std::make_shared<PasswordBossFormat>());
    registerFormat(std::make_shared<PocketFormat>());
    registerFormat(std::make_shared<SafePlusFormat>());
    registerFormat(std::make_shared<StickyPasswordFormat>());
}

void ImportFormatFactory::registerFormat(std::shared_ptr<ImportFormat> format) {
    const auto position =
        std::upper_bound(m_formats.begin(), m_formats.end(), format,
                         [](const std::shared_ptr<ImportFormat> &a, const std::shared_ptr<ImportFormat> &b) {
                             return isOrderedBefore(*a, *b);
                         });
    m_formats.insert(position, std::move(format));
}
