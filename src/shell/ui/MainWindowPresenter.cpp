#include "shell/ui/MainWindowPresenter.h"

namespace {
MainWindowPresenter &installedPresenter() {
    static MainWindowPresenter presenter;
    return presenter;
}
} // namespace

void MainWindowPresenter::install(MainWindowPresenter presenter) {
    installedPresenter() = std::move(presenter);
}

const MainWindowPresenter &MainWindowPresenter::installed() {
    return installedPresenter();
}
