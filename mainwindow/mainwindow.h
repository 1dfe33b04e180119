#pragma once

#include <functional>
#include <string>

#include <QDialog>
#include <QPointer>
#include <QString>

#include "search/cardlookup.h"
#include "search/cardtext.h"
#include "search/lookupwindow.h"
#include "settings/settingsfile.h"
#include "widgets/filechooser.h"

class AboutWindow;
class QAction;
class QCheckBox;
class QCloseEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class SearchBox;

// What the start-up reads before the main window is shown: the settings file's start-up records
// and the card data file they name.
struct StartupData {
    SettingsFile::Startup stored;
    CardText cards;
    bool loaded = false; // the card data file named was loaded into cards
};

// Unreadable settings count as a first start. Touches nothing but settings, so that main() can
// run it on a thread of its own while the window is built.
StartupData readStartup(SettingsFile& settings);

// The main window: search box, result boxes, search and viewer buttons, menus, the card text and
// the program's one file chooser. A QDialog so that Enter presses the default button; it lives
// for the whole run, and closing it ends the program.
class MainWindow : public QDialog, public LookupWindow {
    Q_OBJECT

  public:
    // startFolder is where the file chooser opens while it holds no file name.
    MainWindow(SettingsFile& settings, QString startFolder, QWidget* parent = nullptr);

    // The start-up: card data and spaces option from the settings file, before the window is
    // shown. Never ends the program: what cannot be loaded is asked for as on a first start.
    void load() { load(readStartup(m_settings)); }
    // The same with what readStartup has read already.
    void load(StartupData startup);

    const std::u16string& cardNumber() const { return m_lookup.state().card; }
    const SearchState& searchState() const { return m_lookup.state(); }
    const CardText& cards() const { return m_cards; }
    FileChooser& fileChooser() { return m_fileChooser; }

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
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildControls();
    void buildMenus();
    void loadCardData();
    void toggleSpacesOption();
    void showViewer();
    void showAbout();

    SettingsFile& m_settings;
    CardText m_cards;
    CardLookup m_lookup{m_cards, *this};
    FileChooser m_fileChooser;
    std::function<QWidget*()> m_viewerFactory;
    QPointer<QWidget> m_viewer;
    QPointer<AboutWindow> m_about;

    QWidget* m_client = nullptr;
    QLineEdit* m_tubeBox = nullptr;
    QLineEdit* m_cardNumberBox = nullptr;
    QPushButton* m_viewerButton = nullptr;
    QCheckBox* m_continueBox = nullptr;
    QPushButton* m_searchButton = nullptr;
    SearchBox* m_searchBox = nullptr;
    QLabel* m_notFoundLabel = nullptr;
    QAction* m_spacesAction = nullptr;
};
