#include "form2.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>

#include "artwork.h"
#include "twips.h"
#include "windowfont.h"

Form2::Form2(QWidget* parent) : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Info"));
    setWindowIcon(programIcon());
    setFont(windowFont());
    setFixedSize(twips(4635), twips(2430));

    // Created from back to front, so that each lies over the ones before it.
    auto* image1 = new QLabel(this);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setPixmap(aboutBackground());
    image1->setScaledContents(true);
    image1->setGeometry(twipRect(0, 0, 4935, 2455));
    image1->setAccessibleName(QStringLiteral("Hintergrundbild"));

    auto* label1 = new QLabel(QStringLiteral(" Reriruzazavariv   v1.00"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    QFont titleFont = label1->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.75);
    label1->setFont(titleFont);
    label1->setAlignment(Qt::AlignCenter);
    label1->setGeometry(twipRect(0, 360, 3900, 600));

    auto* label2 = new QLabel(QStringLiteral("Ein Suchwerkzeug für den Karteikasten der "
                                             "Elektronenröhren"),
                              this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setFrameStyle(QFrame::Box | QFrame::Plain);
    label2->setAlignment(Qt::AlignCenter);
    label2->setWordWrap(true);
    label2->setGeometry(twipRect(360, 1200, 2295, 680));

    auto* command1 = new QPushButton(QStringLiteral("schließen"), this);
    command1->setObjectName(QStringLiteral("Command1"));
    command1->setDefault(true);
    command1->setGeometry(twipRect(3120, 1920, 1335, 375));
    command1->setFocus();
    // QDialog's Esc runs reject(), which closes the window as the button does.
    connect(command1, &QPushButton::clicked, this, &QWidget::close);
}
