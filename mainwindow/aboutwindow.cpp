#include "mainwindow/aboutwindow.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>

#include "widgets/accessibility.h"
#include "widgets/artwork.h"
#include "widgets/twips.h"

AboutWindow::AboutWindow(QWidget* parent)
    : ProgramWindow("Form2", QStringLiteral("Info"), Qt::WindowSystemMenuHint, parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twips(4635), twips(2430));

    // Created from back to front, so that each lies over the ones before it.
    auto* background =
        place(new Decoration(aboutBackground, this), "Image1", twipRect(0, 0, 4935, 2455));
    background->setScaledContents(true);

    auto* title = place(new QLabel(QStringLiteral(" Reriruzazavariv   v%1.%2")
                                       .arg(PROGRAM_VERSION_MAJOR)
                                       .arg(PROGRAM_VERSION_MINOR, 2, 10, QChar(u'0')),
                                   this),
                        "Label1", twipRect(0, 360, 3900, 600));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.75);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);

    auto* makerLine = place(new QLabel(QStringLiteral("Ein Suchwerkzeug für den Karteikasten der "
                                                      "Elektronenröhren"),
                                       this),
                            "Label2", twipRect(360, 1200, 2295, 680));
    makerLine->setFrameStyle(QFrame::Box | QFrame::Plain);
    makerLine->setAlignment(Qt::AlignCenter);
    makerLine->setWordWrap(true);

    auto* closeButton = place(new QPushButton(QStringLiteral("schließen"), this), "Command1",
                              twipRect(3120, 1920, 1335, 375));
    closeButton->setDefault(true);
    closeButton->setFocus();
    // QDialog's Esc runs reject(), which closes the window as the button does.
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
}
