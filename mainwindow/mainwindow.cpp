#include "mainwindow/mainwindow.h"

#include <filesystem>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "mainwindow/aboutwindow.h"
#include "mainwindow/searchbox.h"
#include "mainwindow/windowplacement.h"
#include "settings/settingsfile.h"
#include "widgets/accessibility.h"
#include "widgets/artwork.h"
#include "widgets/twips.h"

namespace {

const QString cardDataFilter =
    QStringLiteral("Zendolarisdaten (*.txt) |*.txt|alle Dateien (*.*)|*.*");

QLineEdit* resultBox(QWidget* parent, const char* name, const QString& accessibleName,
                     const QRect& geometry) {
    auto* box = place(new QLineEdit(parent), name, geometry);
    box->setReadOnly(true);
    box->setAccessibleName(accessibleName);
    return box;
}

// A result box shows a new text from its first character, as a number is read, however wide.
void showFromStart(QLineEdit* box, const std::u16string& text) {
    box->setText(QString::fromStdU16String(text));
    box->setCursorPosition(0);
}

// Where a file chooser opens while it holds no file name: the folder of the card data file, also
// when that file has gone, else the sample catalogue's, else the home folder.
QString chooserStartFolder(const std::filesystem::path& cardDataFile, const QString& sampleFolder) {
    const QString cardDataFolder =
        cardDataFile.empty() ? QString()
                             : QString::fromStdU16String(cardDataFile.parent_path().u16string());
    for (const QString& folder : {cardDataFolder, sampleFolder})
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    return QDir::homePath();
}

// The card data file that the start-up loaded; empty when it loaded none.
std::filesystem::path loadedFile(const StartupData& startup) {
    switch (startup.loaded) {
    case StartupData::Loaded::Given:
        return startup.cardDataFile;
    case StartupData::Loaded::Remembered:
        return startup.remembered;
    case StartupData::Loaded::None:
        break;
    }
    return {};
}

void raiseWindow(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

MainWindow::MainWindow(SettingsFile& settings, QString sampleFolder, QWidget* parent)
    : ProgramWindow("Form1", QStringLiteral("Reriruzazavariv"),
                    Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint, parent),
      m_settings(settings), m_sampleFolder(std::move(sampleFolder)) {
    buildControls();
    buildMenus();

    connect(m_searchBox, &QLineEdit::textChanged, this, [this] { m_lookup.searchTextChanged(); });
    connect(m_searchBox, &SearchBox::clicked, this, [this] { m_lookup.searchBoxClicked(); });
    connect(m_searchBox, &SearchBox::focusEntered, this, [this] { m_lookup.searchBoxFocused(); });
    connect(m_searchButton, &QPushButton::clicked, this, [this] {
        m_lookup.search();
        announceHit();
    });
    connect(m_viewerButton, &QPushButton::clicked, this, &MainWindow::showViewer);
}

void MainWindow::buildControls() {
    // The client area below the menu bar, fixed; the layout fixes the window around it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_client = new QWidget(this);
    m_client->setFixedSize(twips(4590), twips(2520));
    layout->addWidget(m_client);

    // Created from back to front, so that each lies over the ones before it.
    auto* tubePicture =
        place(new Decoration(tubeDecoration, m_client), "Image1", twipRect(1080, -120, 2400, 3135));
    tubePicture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(new QLabel(QStringLiteral("z.B. ECC 85"), m_client), "Label1",
          twipRect(600, 1800, 855, 255));
    place(new QLabel(QStringLiteral("Karte Nr.      Röhre 1 / Röhre 2"), m_client), "Label2",
          twipRect(240, 360, 2295, 255));
    m_notFoundLabel = place(new Notice(QStringLiteral("nicht gefunden :-("), m_client), "Label3",
                            twipRect(480, 1200, 1575, 255));
    QFont bold = m_notFoundLabel->font();
    bold.setBold(true);
    m_notFoundLabel->setFont(bold);
    m_notFoundLabel->hide();

    m_searchBox = place(new SearchBox(m_client), "Text1", twipRect(480, 1440, 1695, 285));
    m_searchBox->setText(QStringLiteral("Suchbezeichung"));
    m_searchBox->setAccessibleName(QStringLiteral("Suchbezeichnung"));
    m_searchButton = place(new QPushButton(QStringLiteral("suchen"), m_client), "Command1",
                           twipRect(2520, 1320, 1335, 495));
    m_searchButton->setDefault(true);
    m_continueBox = place(new QCheckBox(QStringLiteral("weitersuchen"), m_client), "Check1",
                          twipRect(2640, 1920, 1335, 255));
    m_continueBox->setChecked(true);
    m_viewerButton = place(new QPushButton(QStringLiteral("Anzeigen >>"), m_client), "Command2",
                           twipRect(3240, 480, 1095, 495));
    m_viewerButton->setEnabled(false);
    m_cardNumberBox =
        resultBox(m_client, "Text2", QStringLiteral("Karte Nr."), twipRect(240, 600, 615, 285));
    m_tubeBox = resultBox(m_client, "Text3", QStringLiteral("Röhre 1 / Röhre 2"),
                          twipRect(1080, 600, 1935, 285));

    // Not drawn: the result boxes show the hit, this says it to a screen reader.
    m_hitNotice = new Notice(QString(), this);
    m_hitNotice->setGeometry(0, 0, 0, 0);
    m_hitNotice->hide();

    setTabOrder(m_searchBox, m_searchButton);
    setTabOrder(m_searchButton, m_continueBox);
    setTabOrder(m_continueBox, m_viewerButton);
    setTabOrder(m_viewerButton, m_cardNumberBox);
    setTabOrder(m_cardNumberBox, m_tubeBox);
    // The first control of the tab order has the focus when the window is first shown.
    m_searchBox->setFocus();
}

void MainWindow::buildMenus() {
    auto* bar = new QMenuBar(this);
    layout()->setMenuBar(bar);
    const auto item = [](QMenu* menu, const QString& caption, const char* name) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromUtf8(name));
        return action;
    };
    const auto menu = [bar](const QString& caption, const char* name) {
        QMenu* menu = bar->addMenu(caption);
        menu->menuAction()->setObjectName(QString::fromUtf8(name));
        return menu;
    };

    QMenu* fileMenu = menu(QStringLiteral("&Datei"), "menü_datei");
    connect(item(fileMenu, QStringLiteral("&Kartendaten Laden..."), "menü_laden"),
            &QAction::triggered, this, &MainWindow::loadCardData);
    fileMenu->addSeparator()->setObjectName(QStringLiteral("menü_line"));
    // Ends at once: no window's handler runs on the way and nothing is stored.
    connect(item(fileMenu, QStringLiteral("&Beenden"), "menü_beenden"), &QAction::triggered, this,
            [] { QCoreApplication::exit(0); });

    QMenu* optionsMenu = menu(QStringLiteral("&Optionen"), "menü_optionen");
    m_spacesAction =
        item(optionsMenu, QStringLiteral("&Kartendatei enthält Leerzeichen"), "menü_leerzeichen");
    m_spacesAction->setCheckable(true);
    m_spacesAction->setChecked(true);
    connect(m_spacesAction, &QAction::triggered, this, &MainWindow::toggleSpacesOption);

    QMenu* helpMenu = menu(QStringLiteral("&Hilfe"), "menü_hilfe");
    connect(item(helpMenu, QStringLiteral("&Info"), "menü_info"), &QAction::triggered, this,
            &MainWindow::showAbout);
}

void MainWindow::load(StartupData startup) {
    takeStartFolders(startup);
    const bool givenFailed =
        !startup.cardDataFile.empty() && startup.loaded != StartupData::Loaded::Given;
    if (startup.loaded != StartupData::Loaded::None)
        takeCards(std::move(startup.cards));
    if (startup.loaded == StartupData::Loaded::Given)
        rememberGivenFile(startup.cardDataFile);
    if (startup.settingsBusy)
        awaitSettings();
    else
        m_spacesAction->setChecked(startup.stored.spacesOption);
    // A given file that cannot be loaded is asked for, as the load command asks; without one, a
    // start that has no card data asks once it knows that none is remembered.
    if (givenFailed || (startup.loaded == StartupData::Loaded::None && !startup.settingsBusy))
        loadCardData();
    m_lookup.resetPosition();
}

void MainWindow::awaitSettings() {
    // Neither state of the option is shown, nor can it be switched, before record 3 is read.
    m_spacesAction->setCheckable(false);
    m_spacesAction->setEnabled(false);
    // Each try is a single one, without a wait (SettingsFile::busy), so the window stays live.
    m_settingsRetry.setInterval(250);
    connect(&m_settingsRetry, &QTimer::timeout, this, &MainWindow::takeAwaitedSettings);
    m_settingsRetry.start();
}

void MainWindow::takeAwaitedSettings() {
    // Not while a chooser has the program waiting in it: the first start may need the chooser.
    if (QApplication::activeModalWidget())
        return;
    StartupData startup = readStartup(m_settings);
    if (startup.settingsBusy)
        return;
    m_settingsRetry.stop();
    m_spacesAction->setCheckable(true);
    m_spacesAction->setEnabled(true);
    m_spacesAction->setChecked(startup.stored.spacesOption);
    // Card data given or chosen meanwhile stays.
    if (m_cardDataLoaded)
        return;
    takeStartFolders(startup);
    if (startup.loaded == StartupData::Loaded::Remembered)
        takeCards(std::move(startup.cards));
    else
        loadCardData();
}

void MainWindow::takeStartFolders(const StartupData& startup) {
    // The folders are known before any command can open the chooser.
    m_cardDataStartFolder = chooserStartFolder(startup.remembered, m_sampleFolder);
    // Pictures of a card catalogue usually lie beside it.
    m_pictureStartFolder = chooserStartFolder(loadedFile(startup), m_sampleFolder);
}

void MainWindow::takeCards(CardText cards) {
    m_cards = std::move(cards);
    m_cardDataLoaded = true;
}

void MainWindow::loadCardData() {
    m_fileChooser.setFilter(cardDataFilter);
    if (!m_fileChooser.showOpen(QStringLiteral("Kartendatei öffnen"), m_cardDataStartFolder,
                                this) ||
        m_cards.loadFile(std::filesystem::path(m_fileChooser.fileName().toStdU16String())) !=
            LoadError::None)
        return;
    m_cardDataLoaded = true;
    // A path that its record cannot hold is not stored: record 1 keeps the one it holds.
    m_settings.storeCardDataPath(m_fileChooser.fileName().toStdU16String());
}

void MainWindow::rememberGivenFile(const std::filesystem::path& file) {
    // A name that is not UTF-8 reads with U+FFFD, which the code page lacks: like any path that
    // its record cannot hold, it is not stored, and record 1 keeps the one it holds.
    const std::u8string name = file.u8string();
    m_settings.storeCardDataPath(
        QString::fromUtf8(reinterpret_cast<const char*>(name.data()), qsizetype(name.size()))
            .toStdU16String());
}

void MainWindow::toggleSpacesOption() {
    // The action has already switched its mark; it stays switched for this run even when
    // storing it fails.
    m_settings.storeSpacesOption(spacesOption());
}

void MainWindow::announceHit() {
    if (m_cardNumberBox->text().isEmpty()) {
        m_hitNotice->hide();
        return;
    }
    m_hitNotice->announce(
        QStringLiteral("Karte Nr. %1: %2").arg(m_cardNumberBox->text(), m_tubeBox->text()));
}

void MainWindow::giveDefaultToSearch() {
    setDefaultButton(Button::Search, true);
    setDefaultButton(Button::Viewer, false);
}

void MainWindow::showViewer() {
    if (!m_viewer) {
        if (!m_viewerFactory)
            return;
        m_viewer = m_viewerFactory();
        // Beside this window, not over it; this window moves where the screen has no room
        // beside it. Not shown yet, the viewer's frame is taken to be as wide as this window's.
        // A Wayland compositor places every window itself and ignores the moves.
        const QSize frame = frameGeometry().size() - size();
        const SideBySide placed =
            besideWindow(frameGeometry(), m_viewer->size() + frame, screen()->availableGeometry());
        move(placed.first);
        m_viewer->move(placed.second);
    }
    raiseWindow(m_viewer);
}

void MainWindow::showAbout() {
    if (!m_about)
        m_about = new AboutWindow;
    raiseWindow(m_about);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // The window has no cancel button: Esc does nothing (QDialog would close it).
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing the main window ends the program, whatever other window is open.
    event->accept();
    QCoreApplication::exit(0);
}

std::u16string MainWindow::searchText() const {
    return m_searchBox->text().toStdU16String();
}

void MainWindow::setSearchText(const std::u16string& text) {
    // The lookup runs searchTextChanged itself when its write changes the text.
    const QSignalBlocker quiet(m_searchBox);
    m_searchBox->setText(QString::fromStdU16String(text));
}

void MainWindow::selectAllSearchText() {
    m_searchBox->setSelection(0, m_searchBox->text().size());
}

void MainWindow::focusSearchBox() {
    m_searchBox->setFocus(Qt::OtherFocusReason);
}

bool MainWindow::spacesOption() const {
    return m_spacesAction->isChecked();
}

bool MainWindow::continueOption() const {
    return m_continueBox->isChecked();
}

void MainWindow::setCardNumber(const std::u16string& text) {
    showFromStart(m_cardNumberBox, text);
}

void MainWindow::setTubeText(const std::u16string& text) {
    showFromStart(m_tubeBox, text);
}

void MainWindow::setNotFoundVisible(bool visible) {
    m_notFoundLabel->setVisible(visible);
}

void MainWindow::setViewerButtonEnabled(bool enabled) {
    m_viewerButton->setEnabled(enabled);
}

void MainWindow::setDefaultButton(Button button, bool isDefault) {
    (button == Button::Search ? m_searchButton : m_viewerButton)->setDefault(isDefault);
}
