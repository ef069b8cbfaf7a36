// kstool: the commands over the program's local wiring; whatever needs a cloud goes to kstool-network.
#include "Commands.h"

#include "app/CoreWiring.h"
#include "platform/KeychainStore.h"

void installWiring(std::shared_ptr<KeychainStore> keychain) {
    CoreWiring::installLocal(std::move(keychain));
}

bool toolGoesOnline() {
    return false;
}

int runVaultSync(VaultSession &, QStringList) {
    return handToNetworkTool();
}
