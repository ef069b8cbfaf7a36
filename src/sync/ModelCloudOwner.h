#pragma once

#include "sync/CloudOwner.h"

// The account owner as a database model is one: the model already has a config() of its own (a
// shared pointer), so the account's configuration reaches it through modelConfig().
class ModelCloudOwner : public CloudOwner {
public:
    DatabaseConfig &cloudConfig() final { return modelConfig(); }

protected:
    virtual DatabaseConfig &modelConfig() = 0;
};
