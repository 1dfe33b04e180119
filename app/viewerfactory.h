#pragma once

#include <filesystem>

class MainWindow;
class ViewerWindow;
class SettingsFile;

// The viewer as the main window's "Anzeigen >>" opens it: on the main window's chooser and card
// number, its opening steps done, and its "schließen" making "suchen" the main window's default
// button again. settingsFolder is the one the main window takes relative paths from.
ViewerWindow* newViewer(MainWindow& main, SettingsFile& settings,
                        std::filesystem::path settingsFolder);
