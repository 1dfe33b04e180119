#pragma once

#include <QDialog>

class QShowEvent;
class QWidget;

// The About window: name and version and the maker's line over a background picture.
// Top-level without an owner, deleted when closed; "schließen", Enter and Esc close it.
class AboutWindow : public QDialog {
    Q_OBJECT
  public:
    explicit AboutWindow(QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;
};
