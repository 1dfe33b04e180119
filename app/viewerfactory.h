#pragma once

class MainWindow;
class ViewerWindow;
class SettingsFile;

// The viewer as the main window's "Anzeigen >>" opens it: on the main window's chooser and card
// number, its opening steps done, and its "schließen" making "suchen" the main window's default
// button again.
ViewerWindow* newViewer(MainWindow& main, SettingsFile& settings);
