#pragma once

#include "widgets/programwindow.h"

class QWidget;

// The About window: name and version and the maker's line over a background picture.
// Top-level without an owner, deleted when closed; "schließen", Enter and Esc close it.
class AboutWindow : public ProgramWindow {
    Q_OBJECT
  public:
    explicit AboutWindow(QWidget* parent = nullptr);
};
