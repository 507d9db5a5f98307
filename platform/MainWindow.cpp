/*
 * Keeps one unowned window pointer; passing null to setMainWindow clears it.
 */
#include "platform/MainWindow.h"

namespace {
MainWindow* theMainWindow = nullptr;
}

MainWindow* mainWindow() { return theMainWindow; }

void setMainWindow(MainWindow* window) { theMainWindow = window; }
