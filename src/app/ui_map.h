#pragma once
// Where things are on the screen, for tests that drive the program through
// the display server as a person does. With VELMAR_UI_MAP naming a file,
// each SIGUSR1 makes the program write there, in screen pixels, its visible
// windows, their controls, menu and toolbar commands, the rows of an open
// list and the cells of the channel table (format in tests/e2e/README.md).
// It only tells where to click: what happened is judged from the screen and
// from saved files. Without the variable nothing is installed. UI thread.

// Installs the SIGUSR1 handler when VELMAR_UI_MAP is set.
void InstallUiMapOnRequest();
