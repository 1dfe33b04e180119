#include "viewer/viewerwindow.h"

#include <algorithm>
#include <optional>
#include <string>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "settings/settingsfile.h"
#include "viewer/defaultprinter.h"
#include "viewer/heldpicture.h"
#include "viewer/picturearea.h"
#include "widgets/filechooser.h"
#include "widgets/twips.h"

namespace {

// The card's own pictures first; cardNumber goes in as it stands, every character of it literal.
QList<FilterEntry> pictureFilter(const std::u16string& cardNumber) {
    const QString card = QString::fromStdU16String(cardNumber);
    const QString jpg = QStringLiteral(".jpg");
    return {{QStringLiteral("Suchergebnis (*") + card + QStringLiteral("*.jpg)"), {{}, card, jpg}},
            {QStringLiteral("alle Zendolaris (*.jpg)"), {{}, jpg}},
            {QStringLiteral("alle Dateien (*.*)"), {{}, QStringLiteral("."), {}}}};
}

// "Karte 1026": in the printer's queue each printed card can be told by its number. The number
// comes from the card data, which may hold anything: only its first word of letters and digits
// goes in, so that neither a path nor other text of the file reaches the queue.
QString printJobName(const QString& card) {
    qsizetype end = 0;
    while (end < card.size() && end < 32 && card[end].isLetterOrNumber())
        ++end;
    return (QStringLiteral("Karte ") + card.left(end)).trimmed();
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
    return place(new QPushButton(caption, parent), name, geometry);
}

QLineEdit* sizeBox(QWidget* parent, const char* name, const QString& text,
                   const QString& accessibleName, QRect geometry) {
    auto* box = place(new QLineEdit(text, parent), name, geometry);
    box->setAccessibleName(accessibleName);
    return box;
}

// In the window's font a caption can be a few pixels wider than its place; it then reaches
// further right, into free space, rather than being cut off.
void widenedLabel(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
    auto* text = place(new QLabel(caption, parent), name, geometry);
    text->resize(std::max(geometry.width(), text->sizeHint().width()), geometry.height());
}

} // namespace

ViewerWindow::ViewerWindow(ViewerContext context)
    : ProgramWindow("Form3", QStringLiteral("Viewer"), {}), m_context(std::move(context)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twips(11040), twips(6345));

    m_pictureArea = place(new PictureArea(this), "Image1", twipRect(120, 120, 10815, 5415));
    m_pictureArea->setAccessibleName(QStringLiteral("Kartenbild"));
    m_loadButton =
        button(this, "Command2", QStringLiteral("laden"), twipRect(240, 5760, 1335, 375));
    m_printButton =
        button(this, "Command3", QStringLiteral("drucken:"), twipRect(4080, 5760, 1215, 375));
    m_widthBox = sizeBox(this, "Text1", QStringLiteral("200"), QStringLiteral("Breite (mm)"),
                         twipRect(5400, 5640, 735, 285));
    widenedLabel(this, "Label2", QStringLiteral("Breite (mm)"), twipRect(6240, 5690, 855, 255));
    m_heightBox = sizeBox(this, "Text2", QStringLiteral("105"), QStringLiteral("Höhe (mm)"),
                          twipRect(5400, 6000, 735, 285));
    widenedLabel(this, "Label1", QStringLiteral("Höhe (mm)"), twipRect(6240, 6050, 855, 255));
    m_closeButton =
        button(this, "Command1", QStringLiteral("schließen"), twipRect(9480, 5760, 1335, 375));
    m_closeButton->setDefault(true);

    setTabOrder(m_closeButton, m_loadButton);
    setTabOrder(m_loadButton, m_printButton);
    setTabOrder(m_printButton, m_widthBox);
    setTabOrder(m_widthBox, m_heightBox);
    m_closeButton->setFocus();

    connect(m_closeButton, &QPushButton::clicked, this, &ViewerWindow::closeViewer);
    connect(m_loadButton, &QPushButton::clicked, this, &ViewerWindow::choosePicture);
    connect(m_printButton, &QPushButton::clicked, this, &ViewerWindow::printPicture);
}

void ViewerWindow::load() {
    // The size boxes already hold "200" and "105": every opening builds the window afresh.
    const std::optional<std::u16string> lastPicture = m_context.settings.readLastPicture();
    // A record 2 that could not be read (another copy holds the file) is written only with a
    // picture chosen here: the chooser's name would erase what it holds.
    m_storesAtClose = lastPicture.has_value();
    if (lastPicture && !lastPicture->empty())
        m_context.chooser.setFileName(
            QString::fromStdU16String(m_context.settings.storedPath(*lastPicture).u16string()));
    choosePicture();
    if (lastPicture && lastPicture->empty())
        m_context.settings.storeLastPicture(m_context.chooser.fileName().toStdU16String());
}

void ViewerWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        m_closeButton->click();
    else
        QDialog::keyPressEvent(event);
}

void ViewerWindow::choosePicture() {
    const std::u16string card = m_context.cardNumber();
    m_context.chooser.setFilter(pictureFilter(card));
    // A cancel or a file that is no picture ends the command quietly and keeps the picture on
    // show. Before the viewer is on screen, the chooser opens over the main window.
    if (!m_context.chooser.showOpen(QStringLiteral("Kartenbild öffnen"), m_context.pictureFolder,
                                    isVisible() ? this : m_context.chooserParent))
        return;
    m_storesAtClose = true;
    if (m_pictureArea->setPicture(HeldPicture::fromFile(m_context.chooser.fileName())))
        m_pictureCard = QString::fromStdU16String(card);
}

void ViewerWindow::printPicture() {
    if (!printOnDefaultPrinter(m_pictureArea->picture(), m_widthBox->text(), m_heightBox->text(),
                               printJobName(m_pictureCard)))
        QMessageBox::critical(this, QStringLiteral("Druckfehler"),
                              QStringLiteral("Fehler beim Drucken"));
}

void ViewerWindow::closeViewer() {
    if (m_storesAtClose)
        m_context.settings.storeLastPicture(m_context.chooser.fileName().toStdU16String());
    emit closedByCommand();
    close();
}
