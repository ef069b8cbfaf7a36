/*
 * Creates a separate source per call, so that each caller has its own memory of the last name.
 */
#include "storage/DataSourceFactory.h"

#include "storage/CurrentDataSource.h"
#include "storage/MainDataSource.h"

std::shared_ptr<DataSource> DataSourceFactory::mainSource() {
    return std::make_shared<MainDataSource>();
}

std::shared_ptr<DataSource> DataSourceFactory::currentSource() {
    return std::make_shared<CurrentDataSource>();
}
