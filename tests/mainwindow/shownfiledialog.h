#pragma once

#include <QStringList>

class QFileDialog;

// The file dialog on screen, or null.
QFileDialog* visibleFileDialog();

// The names the dialog lists in the folder on display, once it has read the folder.
QStringList listedNames(QFileDialog& dialog);
