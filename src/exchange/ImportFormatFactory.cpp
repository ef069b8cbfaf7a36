/*
 * Builds the list of import formats the program offers and keeps it sorted by name. The first call
 * of instance() makes the one shared factory and has populate() create an object of each format;
 * each goes through registerFormat(), which finds its place by binary search. The list is thus in
 * order after every insertion, and the search relies on exactly that. The order comes from what
 * name() returns at registration, not from the class names.
 */
#include "exchange/ImportFormatFactory.h"

#include "exchange/AWalletFormat.h"
#include "exchange/AcrylicWalletFormat.h"
#include "exchange/AvastPasswordsFormat.h"
#include "exchange/AviraFormat.h"
#include "exchange/BFoldersFormat.h"
#include "exchange/BitwardenCsvFormat.h"
#include "exchange/BitwardenJsonFormat.h"
#include "exchange/BlackBerryPasswordKeeperFormat.h"
#include "exchange/BraveFormat.h"
#include "exchange/ChromeFormat.h"
#include "exchange/CommonCsvFormat.h"
#include "exchange/DashlaneCsvFormat.h"
#include "exchange/DashlaneJsonFormat.h"
#include "exchange/DataGuardianFormat.h"
#include "exchange/DataVaultFormat.h"
#include "exchange/EWalletFormat.h"
#include "exchange/EdgeFormat.h"
#include "exchange/EnpassFormat.h"
#include "exchange/FSecureFormat.h"
#include "exchange/FirefoxFormat.h"
#include "exchange/HandySafeFormat.h"
#include "exchange/ImportFormat.h"
#include "exchange/KeePassFormat.h"
#include "exchange/KeePassXFormat.h"
#include "exchange/Keepass2AndroidFormat.h"
#include "exchange/KeeperFormat.h"
#include "exchange/KestrovaFormat.h"
#include "exchange/LastPassFormat.h"
#include "exchange/MSecureFormat4.h"
#include "exchange/MSecureFormat5.h"
#include "exchange/MSecureFormat6.h"
#include "exchange/MindWalletFormat.h"
#include "exchange/MoxierWalletFormat.h"
#include "exchange/MyKiFormat.h"
#include "exchange/NSWalletFormat.h"
#include "exchange/NordPassFormat.h"
#include "exchange/NortonIdentitySafeFormat.h"
#include "exchange/OISafeFormat.h"
#include "exchange/OnePasswordCsvFormat.h"
#include "exchange/OnePasswordPifFormat.h"
#include "exchange/OnePasswordPuxFormat.h"
#include "exchange/OneSafeFormat.h"
#include "exchange/OperaFormat.h"
#include "exchange/PassLockerFormat.h"
#include "exchange/PassWalletFormat.h"
#include "exchange/PasswordBossFormat.h"
#include "exchange/PasswordSafeAppFormat.h"
#include "exchange/PasswordWalletFormat.h"
#include "exchange/PasswordsPlusFormat.h"
#include "exchange/PocketFormat.h"
#include "exchange/PwSafeFormat.h"
#include "exchange/RememBearFormat.h"
#include "exchange/RhythmPasswordSafeFormat.h"
#include "exchange/RoboFormFormat.h"
#include "exchange/SafePlusFormat.h"
#include "exchange/SecretsFormat.h"
#include "exchange/SplashIDFormat.h"
#include "exchange/StickyPasswordFormat.h"
#include "exchange/TinyPasswordFormat.h"
#include "exchange/TrueKeyFormat.h"
#include "exchange/UPMFormat.h"
#include "platform/NeverDestroyed.h"

#include <algorithm>

namespace {

// Case is folded first, so that "AWallet" comes after "Avira" whatever the platform's collation
// makes of upper case. The comparison follows the user's locale, so the same formats can come in
// another order elsewhere. Equal names give false both ways, as the binary search in
// registerFormat() requires of a strict ordering.
bool isOrderedBefore(const ImportFormat &a, const ImportFormat &b) {
    return QString::localeAwareCompare(a.name().toCaseFolded(), b.name().toCaseFolded()) < 0;
}

} // namespace

// The function-local static is initialised once, even when several threads make the first call
// together. The list is filled within that initialisation, so no caller gets a factory that is
// still empty or half filled.
ImportFormatFactory &ImportFormatFactory::instance() {
    static NeverDestroyed<ImportFormatFactory> factory([] {
        ImportFormatFactory made;
        made.populate();
        return made;
    });
    return *factory;
}

ImportFormatFactory::ImportFormatFactory() = default;

// Emptying the list first makes a second call rebuild it instead of adding each format twice. The
// rebuilt list holds new objects: labels, used ids, item limits and the colour position of the old
// ones are not carried over.
void ImportFormatFactory::populate() {
    m_formats.clear();
    // Every offered format, one line each, in the wizard's order in English.
    registerFormat(std::make_shared<OnePasswordPifFormat>());
    registerFormat(std::make_shared<OnePasswordPuxFormat>());
    registerFormat(std::make_shared<OnePasswordCsvFormat>());
    registerFormat(std::make_shared<AcrylicWalletFormat>());
    registerFormat(std::make_shared<AvastPasswordsFormat>());
    registerFormat(std::make_shared<AviraFormat>());
    registerFormat(std::make_shared<AWalletFormat>());
    registerFormat(std::make_shared<BFoldersFormat>());
    registerFormat(std::make_shared<BitwardenCsvFormat>());
    registerFormat(std::make_shared<BitwardenJsonFormat>());
    registerFormat(std::make_shared<BlackBerryPasswordKeeperFormat>());
    registerFormat(std::make_shared<BraveFormat>());
    registerFormat(std::make_shared<CommonCsvFormat>());
    registerFormat(std::make_shared<DashlaneCsvFormat>());
    registerFormat(std::make_shared<DashlaneJsonFormat>());
    registerFormat(std::make_shared<DataGuardianFormat>());
    registerFormat(std::make_shared<DataVaultFormat>());
    registerFormat(std::make_shared<EnpassFormat>());
    registerFormat(std::make_shared<EWalletFormat>());
    registerFormat(std::make_shared<FSecureFormat>());
    registerFormat(std::make_shared<FirefoxFormat>());
    // The place of a line here does not fix the place in the list: registerFormat() sorts this
    // format by its name() like the others.
    registerFormat(std::make_shared<ChromeFormat>());
    registerFormat(std::make_shared<HandySafeFormat>());
    registerFormat(std::make_shared<KeePassFormat>());
    registerFormat(std::make_shared<Keepass2AndroidFormat>());
    registerFormat(std::make_shared<KeePassXFormat>());
    registerFormat(std::make_shared<KeeperFormat>());
    registerFormat(std::make_shared<KestrovaFormat>());
    registerFormat(std::make_shared<LastPassFormat>());
    registerFormat(std::make_shared<EdgeFormat>());
    registerFormat(std::make_shared<MindWalletFormat>());
    registerFormat(std::make_shared<MoxierWalletFormat>());
    // Each of these is a format object of its own, with its own labels, used ids and limits, so a
    // run with one leaves the others untouched.
    registerFormat(std::make_shared<MSecureFormat4>());
    registerFormat(std::make_shared<MSecureFormat5>());
    registerFormat(std::make_shared<MSecureFormat6>());
    registerFormat(std::make_shared<MyKiFormat>());
    registerFormat(std::make_shared<NordPassFormat>());
    registerFormat(std::make_shared<NortonIdentitySafeFormat>());
    registerFormat(std::make_shared<NSWalletFormat>());
    registerFormat(std::make_shared<OISafeFormat>());
    registerFormat(std::make_shared<OneSafeFormat>());
    registerFormat(std::make_shared<OperaFormat>());
    registerFormat(std::make_shared<PassLockerFormat>());
    registerFormat(std::make_shared<PassWalletFormat>());
    registerFormat(std::make_shared<PasswordBossFormat>());
    registerFormat(std::make_shared<PasswordSafeAppFormat>());
    registerFormat(std::make_shared<RhythmPasswordSafeFormat>());
    registerFormat(std::make_shared<PasswordsPlusFormat>());
    registerFormat(std::make_shared<PasswordWalletFormat>());
    registerFormat(std::make_shared<PocketFormat>());
    registerFormat(std::make_shared<PwSafeFormat>());
    registerFormat(std::make_shared<RememBearFormat>());
    registerFormat(std::make_shared<RoboFormFormat>());
    registerFormat(std::make_shared<SafePlusFormat>());
    registerFormat(std::make_shared<SecretsFormat>());
    registerFormat(std::make_shared<SplashIDFormat>());
    registerFormat(std::make_shared<StickyPasswordFormat>());
    registerFormat(std::make_shared<TinyPasswordFormat>());
    registerFormat(std::make_shared<TrueKeyFormat>());
    // A further format needs its include above and a line in this function. Where that line stands
    // matters only for names that compare equal: the one registered first then stays first.
    registerFormat(std::make_shared<UPMFormat>());
}

// The format must not be null, since the comparison dereferences it, and its name must be set
// before it gets here: a name changed later would not move it, and would break the sorted order
// the next search depends on. Each insertion has to come through here for the same reason.
void ImportFormatFactory::registerFormat(std::shared_ptr<ImportFormat> format) {
    const auto position =
        std::upper_bound(m_formats.begin(), m_formats.end(), format,
                         [](const std::shared_ptr<ImportFormat> &a, const std::shared_ptr<ImportFormat> &b) {
                             return isOrderedBefore(*a, *b);
                         });
    // The pointer is moved only now, in a statement of its own, because the search above still
    // reads the format through it.
    m_formats.insert(position, std::move(format));
}
