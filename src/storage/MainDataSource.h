#pragma once

#include "storage/DataSource.h"

// The main database; its name is always the empty one, so isDatabaseChanged() answers false.
class MainDataSource : public DataSource {
public:
    MainDataSource();

    std::shared_ptr<LocalModel> databaseModel() const override;
    std::shared_ptr<ModelProxy> modelProxy() const override;
};
