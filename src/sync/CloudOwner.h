#pragma once

class Cloud;
class DatabaseConfig;

// What a cloud account needs of the database model that owns it. The owner outlives its accounts.
// The two reports may come from any thread; a report from an account the owner has replaced should
// be ignored.
class CloudOwner {
public:
    virtual ~CloudOwner() = default;

    // The database's configuration, where the account keeps all of its state.
    virtual DatabaseConfig &cloudConfig() = 0;
    // The account's state changed ("cloud_state_update").
    virtual void cloudStateDidChange(Cloud &cloud) = 0;
    // The user name or e-mail address changed ("user_info_update").
    virtual void userInfoDidChange(Cloud &cloud) = 0;
};
