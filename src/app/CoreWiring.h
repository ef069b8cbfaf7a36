#pragma once

#include <memory>

class KeychainStore;

// The headless half of the composition root: it plugs the seams that headless code declares (the
// keychain store, the cloud drivers, the password audit's checks, the erase steps, the list of
// databases that storage asks for, the lock model that hears of cloud sign-ins), except those whose
// pieces read pictures (the website icon cache). The program, the
// developer tool and the tests call these same functions, so the three cannot drift apart. The
// windows, presenters and what only a desktop session has are plugged by the desktop composition on
// top of it, so that the developer tool links no graphical or D-Bus library.
namespace CoreWiring {
// Everything headless; keychain is the store for master passwords. installLocal() then installOnline().
void install(std::shared_ptr<KeychainStore> keychain);
// What a process needs that opens, reads and changes databases but never goes online: the keychain,
// the iCloud stand-in, the list of databases, the same-password check, the erase steps of local data
// and the lock during sign-in. Its accounts of other clouds have no driver.
void installLocal(std::shared_ptr<KeychainStore> keychain);
// The cloud drivers, the platform's reachability, the breached-password check and the erase steps of
// the autofill server and the breached-password result.
void installOnline();
// Only how storage finds the databases (the list of databases lives above it), which any process
// that opens a database needs; install() includes it.
void installDatabaseList();
// The lock model hears of every cloud sign-in, so that it does not lock the program meanwhile;
// install() includes it.
void installLockDuringSignIn();
} // namespace CoreWiring
