// The program's headers plus the widget headers every window reads.
#pragma once

#include "PrecompiledCore.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
