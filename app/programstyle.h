#pragma once

#include <QProxyStyle>

// Qt's own style, without the icon of a menu bar's overflow button. That icon is a PNG, and
// reading it loads every image format plugin (SVG, JPEG, GIF, ICO and the libraries they
// use), about 2 ms of every start; the menu bars of the program's fixed-size windows never
// overflow, so the button is never shown. Made the application's style before any window.
class ProgramStyle : public QProxyStyle {
  public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
