// kstool-network: the same commands over the program's whole wiring, the cloud drivers among it.
#include "Commands.h"

#include "app/CoreWiring.h"
#include "platform/KeychainStore.h"

void installWiring(std::shared_ptr<KeychainStore> keychain) {
    CoreWiring::install(std::move(keychain));
}

bool toolGoesOnline() {
    return true;
}
