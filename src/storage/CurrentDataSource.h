#pragma once

#include "storage/DataSource.h"

// The current database; the first isDatabaseChanged() answers true.
class CurrentDataSource : public DataSource {
public:
    CurrentDataSource();

    std::shared_ptr<LocalModel> databaseModel() const override;
    std::shared_ptr<ModelProxy> modelProxy() const override;
};
