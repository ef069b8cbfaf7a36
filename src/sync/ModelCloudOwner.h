#pragma once

#include "sync/CloudOwner.h"

// The account owner as a database model is one: the model already has a config() of its own (a
// shared pointer), so the account's config() reaches it through modelConfig() instead, and the two
// never meet in one overload set.
class ModelCloudOwner : public CloudOwner {
public:
    DatabaseConfig &config() final { return modelConfig(); }

protected:
    virtual DatabaseConfig &modelConfig() = 0;
};
