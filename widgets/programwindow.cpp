#include "widgets/programwindow.h"

#include <QString>

#include "widgets/artwork.h"
#include "widgets/windowbuttons.h"
#include "widgets/windowfont.h"
#include "widgets/windowunmap.h"

ProgramWindow::ProgramWindow(const char* name, const QString& title, Qt::WindowFlags hints,
                             QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | hints) {
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(title);
    setWindowIcon(programIcon());
    setFont(windowFont());
    keepToWindowButtons(*this);
}

void ProgramWindow::setVisible(bool visible) {
    if (!visible)
        unmapAtOnce(*this);
    QDialog::setVisible(visible);
}

void ProgramWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
}
