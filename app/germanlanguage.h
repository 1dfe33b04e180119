#pragma once

class QCoreApplication;

// Makes Qt's own texts (file chooser, message box) German whatever the system's locale: installs
// the system's qtbase_de.qm and makes German the default locale. False when the translation
// file could not be loaded.
bool useGerman(QCoreApplication& app);
