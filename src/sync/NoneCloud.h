#pragma once

#include "sync/Cloud.h"

// The account of a database that is not synchronised (kind "none", and every unknown kind name):
// no driver, nothing to migrate, nothing to sign in to.
class NoneCloud : public Cloud {
public:
    explicit NoneCloud(CloudOwner *databaseModel);

    bool canReauthenticate() const override;
    QString stateText() const override;
    StateColor stateColor() const override;
};
