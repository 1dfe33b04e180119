#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include <QPointer>
#include <QString>
#include <QTimer>

#include "mainwindow/startup.h"
#include "search/cardlookup.h"
#include "search/cardtext.h"
#include "search/lookupwindow.h"
#include "settings/settingsfile.h"
#include "widgets/filechooser.h"
#include "widgets/programwindow.h"

class AboutWindow;
class QAction;
class QCheckBox;
class QCloseEvent;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class Notice;
class SearchBox;

// The main window: search box, result boxes, search and viewer buttons, menus, the card text and
// the program's one file chooser. A QDialog so that Enter presses the default button; it lives
// for the whole run, and closing it ends the program.
class MainWindow : public ProgramWindow, public LookupWindow {
    Q_OBJECT

  public:
    // sampleFolder holds the sample catalogue, where one is installed: the file chooser opens
    // there while it holds no file name and no card data file is remembered.
    MainWindow(SettingsFile& settings, QString sampleFolder, QWidget* parent = nullptr);

    // The start-up: card data and spaces option from the settings file, before the window is
    // shown. Never ends the program: what cannot be loaded is asked for as on a first start.
    // A cardDataFile given is then loaded as the load command loads a chosen file, the
    // remembered one kept where it fails and the chooser is cancelled. While another copy holds
    // the settings file, the window shows no state of the spaces option and asks for no card
    // data until it has read them.
    void load(const std::filesystem::path& cardDataFile = {}) {
        load(readStartup(m_settings, cardDataFile));
    }
    // The same with what readStartup has read already.
    void load(StartupData startup);

    const std::u16string& cardNumber() const { return m_lookup.state().card; }
    FileChooser& fileChooser() { return m_fileChooser; }
    // Where the viewer's chooser opens while the chooser holds no file name: the folder of the
    // card data that the start-up loaded, else the sample catalogue's, else the home folder.
    const QString& pictureStartFolder() const { return m_pictureStartFolder; }

    // For the tests: what the window holds.
    const SearchState& searchState() const { return m_lookup.state(); }
    const CardText& cards() const { return m_cards; }

    // Creates the viewer on "Anzeigen >>" while none is open, its opening steps done; an open
    // one is only raised.
    void setViewerFactory(std::function<QWidget*()> factory) {
        m_viewerFactory = std::move(factory);
    }
    // What the viewer's "schließen" asks of the main window: "suchen" is the default button
    // again.
    void giveDefaultToSearch();

    std::u16string searchText() const override;
    void setSearchText(const std::u16string& text) override;
    void selectAllSearchText() override;
    void focusSearchBox() override;
    bool spacesOption() const override;
    bool continueOption() const override;
    void setCardNumber(const std::u16string& text) override;
    void setTubeText(const std::u16string& text) override;
    void setNotFoundVisible(bool visible) override;
    void setViewerButtonEnabled(bool enabled) override;
    void setDefaultButton(Button button, bool isDefault) override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildControls();
    void buildMenus();
    // The load command. A file that cannot be loaded ends it quietly and keeps the old card text,
    // as a cancel does.
    void loadCardData();
    // The chooser's start folders from what the start-up read and loaded.
    void takeStartFolders(const StartupData& startup);
    void takeCards(CardText cards);
    // Stores a given file's path in record 1 where the record can hold it.
    void rememberGivenFile(const std::filesystem::path& file);
    // Reads the start-up records again until another copy lets go of the settings file.
    void awaitSettings();
    void takeAwaitedSettings();
    void toggleSpacesOption();
    void showViewer();
    void showAbout();
    // After a search: a hit is spoken; "nicht gefunden :-(" speaks for itself as it appears.
    void announceHit();

    SettingsFile& m_settings;
    QString m_sampleFolder;
    CardText m_cards;
    CardLookup m_lookup{m_cards, *this};
    FileChooser m_fileChooser;
    // Where the chooser opens for card data while it holds no file name: the folder of the
    // remembered card data file, else the sample catalogue's, else the home folder.
    QString m_cardDataStartFolder;
    QString m_pictureStartFolder;
    std::function<QWidget*()> m_viewerFactory;
    QPointer<QWidget> m_viewer;
    QPointer<AboutWindow> m_about;
    // Card data was loaded in this run.
    bool m_cardDataLoaded = false;
    QTimer m_settingsRetry;

    QWidget* m_client = nullptr;
    QLineEdit* m_tubeBox = nullptr;
    QLineEdit* m_cardNumberBox = nullptr;
    QPushButton* m_viewerButton = nullptr;
    QCheckBox* m_continueBox = nullptr;
    QPushButton* m_searchButton = nullptr;
    SearchBox* m_searchBox = nullptr;
    Notice* m_notFoundLabel = nullptr;
    Notice* m_hitNotice = nullptr;
    QAction* m_spacesAction = nullptr;
};
