#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTest>
#include <QVersionNumber>
#include <QWindow>

#include "mainwindow/aboutwindow.h"
#include "mainwindow/searchbox.h"
#include "tests/mainwindow/startedwindow.h"

namespace {

// One search through the window, as the user sees it afterwards.
struct Shown {
    QString card;
    bool notFound;
    int position;
    bool viewerEnabled;
};

QString accessibleName(QObject* object) {
    return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
}

// Whether object is reached from node through the accessible children.
bool inAccessibleTree(QAccessibleInterface* node, const QObject* object) {
    if (node->object() == object)
        return true;
    for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface* child = node->child(i); child && inAccessibleTree(child, object))
            return true;
    return false;
}

// Whether assistive technology sees the picture: its neighbour label it does see.
// A started window showing card 1001 for "ecc 85", and a log of the text changes and focus
// entries that its search box raises from then on.
struct Ecc85Shown {
    StartedWindow started;
    SearchBox* searchBox = started.control<SearchBox>("Text1");
    QStringList log;

    Ecc85Shown() {
        QTest::keyClicks(searchBox, "ecc 85");
        press(Qt::Key_Return);
        QObject::connect(searchBox, &QLineEdit::textChanged, [this] { log << "Change"; });
        QObject::connect(searchBox, &SearchBox::focusEntered, [this] { log << "GotFocus"; });
    }
};

bool seenBesideLabel(QWidget* window, const char* picture, const char* label) {
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
    if (!inAccessibleTree(root, window->findChild<QLabel*>(label)))
        qFatal("%s is not in the accessible tree", label);
    return inAccessibleTree(root, window->findChild<QLabel*>(picture));
}

QList<AboutWindow*> aboutWindows() {
    QList<AboutWindow*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* about = qobject_cast<AboutWindow*>(widget); about && about->isVisible())
            found << about;
    return found;
}

// The window's frame, once the window manager has put one around it.
QRect frameOf(QWidget* window) {
    if (!QTest::qWaitFor([window] { return window->frameGeometry().height() > window->height(); }))
        qWarning("no frame around %s", qPrintable(window->windowTitle()));
    return window->frameGeometry();
}

// Whether the window manager stacks upper above lower, as its list of windows from bottom to top
// tells.
bool stackedAbove(QWidget* upper, QWidget* lower) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    if (!xprop.waitForFinished(10000))
        qFatal("xprop did not answer");
    QList<WId> stacking;
    const QString listed = QString::fromLatin1(xprop.readAllStandardOutput());
    for (const QString& id : listed.section(u'#', 1).split(u',', Qt::SkipEmptyParts))
        stacking << id.trimmed().toULongLong(nullptr, 16);
    const qsizetype upperAt = stacking.indexOf(upper->winId());
    const qsizetype lowerAt = stacking.indexOf(lower->winId());
    return upperAt >= 0 && lowerAt >= 0 && upperAt > lowerAt;
}

} // namespace

Q_DECLARE_METATYPE(Shown)
Q_DECLARE_METATYPE(QList<Shown>)

class MainWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void controlsAtTheirPlaces_data();
    void controlsAtTheirPlaces();
    void windowAndInitialStates();
    void menus();
    void rightAfterStart();
    void editHandlers_data();
    void editHandlers();
    void gotFocusOnlyFromAnotherControl();
    void menuOpenedByMouseAndClosedByEscapeLeavesTheCardShown();
    void continuedSearchOfTheWorkedExample_data();
    void continuedSearchOfTheWorkedExample();
    void spacesOptionRewritesTheTerm();
    void rewriteThatChangesTheTermResetsTheButtons();
    void hitWithoutContinueMakesTheViewerButtonDefault();
    void tabOrder();
    void enterPressesTheDefaultOrFocusedButton();
    void escapeDoesNothing();
    void viewerOpensOnceAndIsRaised();
    void infoTwiceGivesOneAboutWindow();
    void aboutWindowClosesByEnterAndEscape_data();
    void aboutWindowClosesByEnterAndEscape();
    void resultBoxesShowALongTextFromItsStart();
    void windowsOpenWhereTheWindowManagerPutsThem();
    void aboutWindowHasNoOwnerAndGoesBehindTheMainWindow();
    void keptSelectionTakesTheColoursOfANewPalette();
};

void MainWindowTest::controlsAtTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    QTest::newRow("Text3") << "Text3" << QRect(1080, 600, 1935, 285);
    QTest::newRow("Text2") << "Text2" << QRect(240, 600, 615, 285);
    QTest::newRow("Command2") << "Command2" << QRect(3240, 480, 1095, 495);
    QTest::newRow("Check1") << "Check1" << QRect(2640, 1920, 1335, 255);
    QTest::newRow("Command1") << "Command1" << QRect(2520, 1320, 1335, 495);
    QTest::newRow("Text1") << "Text1" << QRect(480, 1440, 1695, 285);
    QTest::newRow("Label3") << "Label3" << QRect(480, 1200, 1575, 255);
    QTest::newRow("Label2") << "Label2" << QRect(240, 360, 2295, 255);
    QTest::newRow("Label1") << "Label1" << QRect(600, 1800, 855, 255);
    QTest::newRow("Image1") << "Image1" << QRect(1080, -120, 2400, 3135);
}

void MainWindowTest::controlsAtTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    StartedWindow started;
    auto* control = started.window.findChild<QWidget*>(name);
    QVERIFY(control);
    const QRect pixels(twips.x() / 15, twips.y() / 15, qRound(twips.width() / 15.0),
                       qRound(twips.height() / 15.0));
    QCOMPARE(control->geometry(), pixels);
}

void MainWindowTest::windowAndInitialStates() {
    StartedWindow started;
    MainWindow& window = started.window;
    QCOMPARE(window.windowTitle(), QString("Reriruzazavariv"));
    QCOMPARE(window.objectName(), QString("Form1"));
    QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(window.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!window.windowIcon().isNull());
    QCOMPARE(window.minimumSize(), window.maximumSize());
    auto* client = started.control<QWidget>("Text1")->parentWidget();
    QCOMPARE(client->size(), QSize(306, 168));
    QCOMPARE(window.height(), window.findChild<QMenuBar*>()->height() + 168);
    QCOMPARE(window.width(), 306);

    // Stacking order, front to back, among the controls that share the client area.
    const QStringList frontToBack{"Text3", "Text2",  "Command2", "Check1", "Command1",
                                  "Text1", "Label3", "Label2",   "Label1", "Image1"};
    QStringList stacked;
    for (auto it = client->children().crbegin(); it != client->children().crend(); ++it)
        stacked << (*it)->objectName();
    QCOMPARE(stacked, frontToBack);

    auto* searchBox = started.control<QLineEdit>("Text1");
    auto* cardNumberBox = started.control<QLineEdit>("Text2");
    auto* tubeBox = started.control<QLineEdit>("Text3");
    QCOMPARE(searchBox->text(), QString("Suchbezeichung"));
    QVERIFY(!searchBox->isReadOnly());
    QVERIFY(cardNumberBox->isReadOnly() && cardNumberBox->text().isEmpty());
    QVERIFY(tubeBox->isReadOnly() && tubeBox->text().isEmpty());
    QCOMPARE(accessibleName(searchBox), QString("Suchbezeichnung"));
    QCOMPARE(accessibleName(cardNumberBox), QString("Karte Nr."));
    QCOMPARE(accessibleName(tubeBox), QString("Röhre 1 / Röhre 2"));

    auto* searchButton = started.control<QPushButton>("Command1");
    auto* viewerButton = started.control<QPushButton>("Command2");
    auto* continueBox = started.control<QCheckBox>("Check1");
    QCOMPARE(searchButton->text(), QString("suchen"));
    QVERIFY(searchButton->isEnabled() && searchButton->isDefault());
    QCOMPARE(viewerButton->text(), QString("Anzeigen >>"));
    QVERIFY(!viewerButton->isEnabled() && !viewerButton->isDefault());
    QCOMPARE(continueBox->text(), QString("weitersuchen"));
    QVERIFY(continueBox->isChecked());
    QCOMPARE(accessibleName(viewerButton), QString("Anzeigen >>"));
    QCOMPARE(accessibleName(continueBox), QString("weitersuchen"));

    auto* resultCaption = started.control<QLabel>("Label2");
    auto* notFoundLabel = started.control<QLabel>("Label3");
    QCOMPARE(resultCaption->text(), QString("Karte Nr.      Röhre 1 / Röhre 2"));
    QCOMPARE(resultCaption->text().size(), 32);
    QCOMPARE(started.control<QLabel>("Label1")->text(), QString("z.B. ECC 85"));
    QCOMPARE(notFoundLabel->text(), QString("nicht gefunden :-("));
    QVERIFY(notFoundLabel->isHidden());
    QVERIFY(notFoundLabel->font().bold());
    QVERIFY(!resultCaption->font().bold());
    QCOMPARE(accessibleName(resultCaption), resultCaption->text());

    // Every caption fits its control at the control's fixed size.
    for (QLabel* label : {started.control<QLabel>("Label1"), resultCaption, notFoundLabel})
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                 qPrintable(label->objectName()));
    const int indicator = continueBox->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                          continueBox->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    QVERIFY(indicator + continueBox->fontMetrics().horizontalAdvance(continueBox->text()) <=
            continueBox->width());
    QVERIFY(viewerButton->fontMetrics().horizontalAdvance(viewerButton->text()) + 8 <=
            viewerButton->width());
    QCOMPARE(started.control<QLabel>("Image1")->pixmap().size(), QSize(160, 209));
    QVERIFY(!seenBesideLabel(&window, "Image1", "Label1")); // a decoration only

    const SearchState& state = window.searchState();
    QVERIFY(state.card.empty());
    QCOMPARE(state.position, 0);
    QCOMPARE(state.previousPosition, 0);
}

void MainWindowTest::menus() {
    StartedWindow started;
    QMenuBar* bar = started.window.findChild<QMenuBar*>();
    QVERIFY(bar);
    QStringList top;
    for (QAction* action : bar->actions())
        top << action->objectName() + '=' + action->text();
    QCOMPARE(top,
             QStringList({"menü_datei=&Datei", "menü_optionen=&Optionen", "menü_hilfe=&Hilfe"}));

    QStringList items;
    for (QAction* menuAction : bar->actions())
        for (QAction* action : menuAction->menu()->actions())
            items << action->objectName() + '=' + (action->isSeparator() ? "-" : action->text()) +
                         (action->isCheckable() ? " [checkable]" : "");
    QCOMPARE(items, QStringList({"menü_laden=&Kartendaten Laden...", "menü_line=-",
                                 "menü_beenden=&Beenden",
                                 "menü_leerzeichen=&Kartendatei enthält Leerzeichen [checkable]",
                                 "menü_info=&Info"}));
    for (QAction* action : started.window.findChildren<QAction*>())
        QVERIFY(action->shortcut().isEmpty());
    QAccessibleInterface* barAccess = QAccessible::queryAccessibleInterface(bar);
    QCOMPARE(barAccess->child(0)->text(QAccessible::Name), QString("Datei"));

    // Alt and the access key open the menu; the letter picks the item.
    QVERIFY(!started.window.findChild<QAction*>("menü_leerzeichen")->isChecked());
    press(Qt::Key_O, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget());
    press(Qt::Key_K);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY(started.window.findChild<QAction*>("menü_leerzeichen")->isChecked());
}

void MainWindowTest::rightAfterStart() {
    StartedWindow started;
    auto* searchBox = started.control<QLineEdit>("Text1");
    QCOMPARE(QApplication::focusWidget(), searchBox);
    QCOMPARE(searchBox->selectedText(), QString("Suchbezeichung"));
    QVERIFY(started.window.searchState().freshSearch);
    QVERIFY(started.control<QPushButton>("Command1")->isDefault());

    int changes = 0;
    connect(searchBox, &QLineEdit::textChanged, [&changes] { ++changes; });
    press(Qt::Key_E);
    QCOMPARE(searchBox->text(), QString("e"));
    QCOMPARE(changes, 1);
}

// Each row: how the handler is raised, and whether it hides Label3 and selects the whole text.
// Before it, a hit with "weitersuchen" cleared has shown a card, enabled and made "Anzeigen >>"
// the default, and Label3 is shown.
void MainWindowTest::editHandlers_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("hidesNotFoundLabel");
    QTest::addColumn<bool>("selectsAll");
    QTest::addColumn<QStringList>("raised");
    QTest::newRow("Change by typing") << "type" << true << false << QStringList{"Change"};
    QTest::newRow("Change by a write into the box")
        << "write" << true << false << QStringList{"Change"};
    QTest::newRow("Click in the focused box") << "click" << true << true << QStringList{"Click"};
    QTest::newRow("click from another control: GotFocus, then Click")
        << "click from Command1" << true << true << QStringList{"GotFocus", "Click"};
    QTest::newRow("GotFocus by Tab") << "tab" << false << true << QStringList{"GotFocus"};
    QTest::newRow("GotFocus by Shift+Tab") << "backtab" << false << true << QStringList{"GotFocus"};
    QTest::newRow("GotFocus by the program") << "focus" << false << true << QStringList{"GotFocus"};
}

void MainWindowTest::editHandlers() {
    QFETCH(QString, how);
    QFETCH(bool, hidesNotFoundLabel);
    QFETCH(bool, selectsAll);
    QFETCH(QStringList, raised);
    StartedWindow started;
    MainWindow& window = started.window;
    auto* searchBox = started.control<SearchBox>("Text1");
    auto* searchButton = started.control<QPushButton>("Command1");
    auto* viewerButton = started.control<QPushButton>("Command2");
    auto* notFoundLabel = started.control<QLabel>("Label3");

    started.control<QCheckBox>("Check1")->setChecked(false);
    press(Qt::Key_Backspace);
    QTest::keyClicks(searchBox, "pl 504");
    press(Qt::Key_Return);
    QCOMPARE(window.cardNumber(), u"1003");
    QVERIFY(viewerButton->isEnabled() && viewerButton->isDefault() && !searchButton->isDefault());
    window.setNotFoundVisible(true);
    searchBox->setCursorPosition(2);
    if (how.contains("Command1") || how.contains("tab") || how == "focus")
        searchButton->setFocus(Qt::OtherFocusReason);

    QStringList log;
    connect(searchBox, &QLineEdit::textChanged, [&log] { log << "Change"; });
    connect(searchBox, &SearchBox::clicked, [&log] { log << "Click"; });
    connect(searchBox, &SearchBox::focusEntered, [&log] { log << "GotFocus"; });
    if (how == "type")
        press(Qt::Key_4);
    else if (how == "write")
        searchBox->setText(QStringLiteral("pl 50"));
    else if (how.startsWith("click"))
        QTest::mouseClick(searchBox, Qt::LeftButton, {}, QPoint(8, searchBox->height() / 2));
    else if (how == "tab")
        press(Qt::Key_Backtab); // from Command1 back to Text1
    else if (how == "backtab")
        press(Qt::Key_Tab, Qt::ShiftModifier);
    else
        window.focusSearchBox();

    QCOMPARE(log, raised);
    QCOMPARE(notFoundLabel->isHidden(), hidesNotFoundLabel);
    QVERIFY(!viewerButton->isEnabled());
    QVERIFY(searchButton->isDefault());
    QVERIFY(!viewerButton->isDefault());
    QCOMPARE(searchBox->selectedText() == searchBox->text(), selectsAll);
    QVERIFY(started.control<QLineEdit>("Text2")->text().isEmpty());
    QVERIFY(started.control<QLineEdit>("Text3")->text().isEmpty());
    QVERIFY(window.searchState().freshSearch);
    QCOMPARE(window.searchState().position, 0);
    QCOMPARE(window.cardNumber(), u"1003"); // none of the handlers touches cardNumber
}

void MainWindowTest::gotFocusOnlyFromAnotherControl() {
    Ecc85Shown shown;
    MainWindow& window = shown.started.window;
    QCOMPARE(window.cardNumber(), u"1001");

    // An identical write, the window activated again, a menu closed, the focus set where it is.
    window.setSearchText(u"ecc 85");
    AboutWindow other;
    other.show();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    press(Qt::Key_D, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget());
    press(Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    window.focusSearchBox();

    QCOMPARE(QApplication::focusWidget(), shown.searchBox);
    QCOMPARE(shown.log, QStringList());
    QCOMPARE(shown.started.control<QLineEdit>("Text2")->text(), QString("1001"));
    QVERIFY(shown.started.control<QPushButton>("Command2")->isEnabled());
    QVERIFY(!window.searchState().freshSearch);
    // The selection stays on show while the focus is elsewhere.
    shown.searchBox->selectAll();
    press(Qt::Key_Tab);
    QCOMPARE(shown.searchBox->selectedText(), QString("ecc 85"));
}

// A menu opened from the menu bar takes the focus from the search box as a popup; closed, it gives
// it back, and the box must not take that for the focus coming in from another control.
void MainWindowTest::menuOpenedByMouseAndClosedByEscapeLeavesTheCardShown() {
    Ecc85Shown shown;
    MainWindow& window = shown.started.window;
    QCOMPARE(window.cardNumber(), u"1001");

    auto* bar = window.findChild<QMenuBar*>();
    QAction* fileMenu = window.findChild<QAction*>("menü_datei");
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(fileMenu).center());
    QTRY_COMPARE(QApplication::activePopupWidget(), fileMenu->menu());
    // Esc closes the menu and leaves the menu bar at the keyboard; a second Esc leaves the bar.
    press(Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QTRY_COMPARE(QApplication::focusWidget(), bar);
    press(Qt::Key_Escape);
    QTRY_COMPARE(QApplication::focusWidget(), shown.searchBox);

    QCOMPARE(shown.started.control<QLineEdit>("Text2")->text(), QString("1001"));
    QCOMPARE(shown.started.control<QLineEdit>("Text3")->text(), QString("ECC 85 / EF 80"));
    QVERIFY(shown.started.control<QPushButton>("Command2")->isEnabled());
    QVERIFY(!window.searchState().freshSearch);
    QCOMPARE(shown.log, QStringList());
    // The next search goes on from the card shown.
    press(Qt::Key_Return);
    QCOMPARE(window.cardNumber(), u"1002");
}

void MainWindowTest::continuedSearchOfTheWorkedExample_data() {
    QTest::addColumn<bool>("byMouse");
    QTest::addColumn<QList<Shown>>("searches");
    // Enter in Text1: the focus never leaves the box, the search after the miss continues.
    QTest::newRow("Enter in Text1") << false
                                    << QList<Shown>{{"1001", false, 0, true},
                                                    {"1002", false, 6, true},
                                                    {"", true, 35, true},
                                                    {"1001", false, 0, true},
                                                    {"1002", false, 6, true}};
    // Clicks on "suchen": the miss moves the focus into Text1, whose GotFocus resets the search.
    QTest::newRow("clicks on suchen") << true
                                      << QList<Shown>{{"1001", false, 0, true},
                                                      {"1002", false, 6, true},
                                                      {"", true, 0, false},
                                                      {"1001", false, 0, true},
                                                      {"1002", false, 6, true}};
}

void MainWindowTest::continuedSearchOfTheWorkedExample() {
    QFETCH(bool, byMouse);
    QFETCH(QList<Shown>, searches);
    StartedWindow started;
    auto* searchBox = started.control<QLineEdit>("Text1");
    auto* searchButton = started.control<QPushButton>("Command1");
    QTest::keyClicks(searchBox, "ecc 85");
    for (qsizetype i = 0; i < searches.size(); ++i) {
        const Shown& expected = searches[i];
        if (byMouse)
            QTest::mouseClick(searchButton, Qt::LeftButton);
        else
            press(Qt::Key_Return);
        const QString row = QString("search %1").arg(i + 1);
        QCOMPARE(started.control<QLineEdit>("Text2")->text(), expected.card);
        QCOMPARE(QString::fromStdU16String(started.window.cardNumber()), expected.card);
        QCOMPARE(started.control<QLineEdit>("Text3")->text().isEmpty(), expected.card.isEmpty());
        QCOMPARE(started.control<QLabel>("Label3")->isVisible(), expected.notFound);
        QCOMPARE(started.window.searchState().position, expected.position);
        QVERIFY2(started.control<QPushButton>("Command2")->isEnabled() == expected.viewerEnabled,
                 qPrintable(row));
        QVERIFY2(searchButton->isDefault(), qPrintable(row));
        if (expected.notFound) {
            QCOMPARE(QApplication::focusWidget(), searchBox);
            QCOMPARE(searchBox->selectedText(), QString("ecc 85"));
        }
    }
    QCOMPARE(started.control<QLineEdit>("Text3")->text(), QString("EL 84 / ECC 85"));
}

void MainWindowTest::spacesOptionRewritesTheTerm() {
    StartedWindow started;
    started.window.findChild<QAction*>("menü_leerzeichen")->trigger();
    auto* searchBox = started.control<QLineEdit>("Text1");
    QTest::keyClicks(searchBox, "ECC85");
    press(Qt::Key_Return);
    QCOMPARE(searchBox->text(), QString("ECC 85"));
    QCOMPARE(started.window.cardNumber(), u"1001");
    QCOMPARE(started.window.searchState().position, 0); // a fresh search
    press(Qt::Key_Return);
    QCOMPARE(started.window.cardNumber(), u"1002");
    QCOMPARE(started.window.searchState().position, 6);
}

// The search runs the Change handler for its own rewrite; the box's signal stays quiet, so that
// the handler does not run a second time inside the write.
void MainWindowTest::rewriteThatChangesTheTermResetsTheButtons() {
    StartedWindow started("1001 ABC1\r\n");
    auto* searchBox = started.control<QLineEdit>("Text1");
    auto* searchButton = started.control<QPushButton>("Command1");
    auto* viewerButton = started.control<QPushButton>("Command2");
    started.control<QCheckBox>("Check1")->setChecked(false);
    QTest::keyClicks(searchBox, "abc1");
    press(Qt::Key_Return);
    QCOMPARE(started.control<QLineEdit>("Text2")->text(), QString("1001"));
    QVERIFY(viewerButton->isEnabled() && viewerButton->isDefault());

    // The option is switched on in the menu, which leaves the box alone; "suchen" is pressed
    // without taking the focus, as Enter would open the viewer now.
    started.window.findChild<QAction*>("menü_leerzeichen")->trigger();
    QStringList changes;
    connect(searchBox, &QLineEdit::textChanged,
            [&changes](const QString& text) { changes << text; });
    searchButton->click();
    QCOMPARE(searchBox->text(), QString("abc 1"));
    QCOMPARE(changes, QStringList());
    QVERIFY(started.control<QLabel>("Label3")->isVisible());
    QVERIFY(!viewerButton->isEnabled());
    QVERIFY(searchButton->isDefault());
    QVERIFY(!viewerButton->isDefault());
    QVERIFY(started.window.searchState().card.empty());
}

void MainWindowTest::hitWithoutContinueMakesTheViewerButtonDefault() {
    StartedWindow started;
    int viewers = 0;
    started.window.setViewerFactory([&viewers] {
        ++viewers;
        auto* viewer = new QWidget;
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        return viewer;
    });
    started.control<QCheckBox>("Check1")->setChecked(false);
    auto* viewerButton = started.control<QPushButton>("Command2");
    QTest::keyClicks(started.control<QLineEdit>("Text1"), "ecc 85");
    press(Qt::Key_Return);
    QVERIFY(viewerButton->isDefault());
    QVERIFY(!started.control<QPushButton>("Command1")->isDefault());
    QCOMPARE(viewers, 0);
    started.window.activateWindow();
    press(Qt::Key_Return); // the next Enter opens the viewer instead of searching
    QCOMPARE(viewers, 1);
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != &started.window && widget->isVisible())
            widget->close();
}

void MainWindowTest::tabOrder() {
    StartedWindow started;
    const auto walk = [] {
        QStringList order{QApplication::focusWidget()->objectName()};
        for (int i = 0; i < 6; ++i) {
            press(Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        return order;
    };
    QCOMPARE(walk(),
             QStringList({"Text1", "Command1", "Check1", "Text2", "Text3", "Text1", "Command1"}));
    // A hit enables "Anzeigen >>" and leaves the focus in Text1.
    started.window.focusSearchBox();
    QTest::keyClicks(started.control<QLineEdit>("Text1"), "ecc 85");
    press(Qt::Key_Return);
    QCOMPARE(walk(),
             QStringList({"Text1", "Command1", "Check1", "Command2", "Text2", "Text3", "Text1"}));
}

void MainWindowTest::enterPressesTheDefaultOrFocusedButton() {
    StartedWindow started;
    MainWindow& window = started.window;
    int viewers = 0;
    window.setViewerFactory([&viewers] {
        ++viewers;
        auto* viewer = new QWidget;
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        return viewer;
    });
    auto* continueBox = started.control<QCheckBox>("Check1");
    QTest::keyClicks(started.control<QLineEdit>("Text1"), "pl 504");

    // Enter on the check box and in a read-only box presses the default button "suchen".
    continueBox->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    QCOMPARE(window.cardNumber(), u"1003");
    QVERIFY(continueBox->isChecked());
    started.control<QLineEdit>("Text3")->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Enter);
    QVERIFY(window.cardNumber().empty());
    QVERIFY(started.control<QLabel>("Label3")->isVisible());

    // Enter on a focused button presses that button, not the default one.
    window.setSearchText(u"pl 504");
    press(Qt::Key_Return);
    QCOMPARE(window.cardNumber(), u"1003");
    auto* viewerButton = started.control<QPushButton>("Command2");
    viewerButton->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    QCOMPARE(viewers, 1);
    QCOMPARE(window.cardNumber(), u"1003");
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != &window && widget->isVisible())
            widget->close();
}

void MainWindowTest::escapeDoesNothing() {
    StartedWindow started;
    QTest::keyClicks(started.control<QLineEdit>("Text1"), "ecc 85");
    press(Qt::Key_Return);
    for (const char* name : {"Text1", "Command1", "Check1", "Command2", "Text2"}) {
        started.control<QWidget>(name)->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Escape);
        QVERIFY2(started.window.isVisible(), name);
    }
    QCOMPARE(started.control<QLineEdit>("Text2")->text(), QString("1001"));
    QVERIFY(started.control<QCheckBox>("Check1")->isChecked());
}

void MainWindowTest::viewerOpensOnceAndIsRaised() {
    StartedWindow started;
    int viewers = 0;
    QPointer<QWidget> viewer;
    started.window.setViewerFactory([&] {
        ++viewers;
        viewer = new QWidget;
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        return viewer.data();
    });
    QTest::keyClicks(started.control<QLineEdit>("Text1"), "ecc 85");
    press(Qt::Key_Return);
    auto* viewerButton = started.control<QPushButton>("Command2");
    QTest::mouseClick(viewerButton, Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowActive(viewer));
    started.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&started.window));
    QTest::mouseClick(viewerButton, Qt::LeftButton);
    QCOMPARE(viewers, 1);
    QVERIFY(QTest::qWaitForWindowActive(viewer));

    viewer->close();
    QTRY_VERIFY(!viewer);
    QTest::mouseClick(viewerButton, Qt::LeftButton);
    QCOMPARE(viewers, 2);
    viewer->close();
}

void MainWindowTest::infoTwiceGivesOneAboutWindow() {
    StartedWindow started;
    const auto pickInfo = [&started] {
        started.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&started.window));
        press(Qt::Key_H, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        press(Qt::Key_I);
    };
    pickInfo();
    QTRY_COMPARE(aboutWindows().size(), 1);
    QPointer<AboutWindow> about = aboutWindows().constFirst();
    QVERIFY(QTest::qWaitForWindowActive(about));
    pickInfo();
    QTRY_VERIFY(QApplication::activeWindow() == about);
    QCOMPARE(aboutWindows().size(), 1);
    QCOMPARE(aboutWindows().constFirst(), about.data());

    QCOMPARE(about->windowTitle(), QString("Info"));
    QCOMPARE(about->objectName(), QString("Form2"));
    QCOMPARE(about->size(), QSize(309, 162));
    QVERIFY(
        !(about->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(about->windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(about->findChild<QLabel*>("Label1")->text(), QString(" Reriruzazavariv   v1.00"));
    // The caption's version is the project's, its minor number written with two digits.
    const QStringList shown =
        about->findChild<QLabel*>("Label1")->text().section(u'v', -1).split(u'.');
    QCOMPARE(QVersionNumber(shown.value(0).toInt(), shown.value(1).toInt()),
             QVersionNumber::fromString(QStringLiteral(PROJECT_VERSION)));
    QVERIFY(about->findChild<QLabel*>("Label1")->font().bold());
    QCOMPARE(about->findChild<QPushButton*>("Command1")->text(), QString("schließen"));
    QVERIFY(about->findChild<QPushButton*>("Command1")->hasFocus());
    QVERIFY(!seenBesideLabel(about, "Image1", "Label1"));
    QCOMPARE(accessibleName(about->findChild<QLabel*>("Label2")),
             about->findChild<QLabel*>("Label2")->text());
    // The main window's state is untouched by it.
    QVERIFY(started.window.searchState().freshSearch);
    QVERIFY(started.control<QPushButton>("Command1")->isDefault());
    about->close();
    QTRY_VERIFY(!about);
    pickInfo();
    QTRY_COMPARE(aboutWindows().size(), 1);
    aboutWindows().constFirst()->close();
}

void MainWindowTest::aboutWindowClosesByEnterAndEscape_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void MainWindowTest::aboutWindowClosesByEnterAndEscape() {
    QFETCH(int, key);
    QPointer<AboutWindow> about = new AboutWindow;
    about->show();
    QVERIFY(QTest::qWaitForWindowActive(about));
    press(key);
    QTRY_VERIFY(!about);
}

void MainWindowTest::resultBoxesShowALongTextFromItsStart() {
    StartedWindow started("123456789012 ECC 85 / EF 80 / EL 84 / PL 504 / PCL 82 / ECL 86\r\n");
    QTest::keyClicks(started.control<QLineEdit>("Text1"), "ecc 85");
    press(Qt::Key_Return);
    QCOMPARE(started.window.cardNumber(), u"123456789012");
    for (const char* name : {"Text2", "Text3"}) {
        auto* box = started.control<QLineEdit>(name);
        QVERIFY2(box->fontMetrics().horizontalAdvance(box->text()) > box->width(), name);
        QCOMPARE(box->cursorPosition(), 0);
    }
}

// The test desktop's window manager puts a new window where it covers none that is open.
void MainWindowTest::windowsOpenWhereTheWindowManagerPutsThem() {
    if (QApplication::platformName() != QLatin1String("xcb"))
        QSKIP("Windows, not a window manager, places the windows here");
    AboutWindow before;
    before.show();
    QVERIFY(QTest::qWaitForWindowActive(&before));
    StartedWindow started;
    QVERIFY(!frameOf(&started.window).intersects(frameOf(&before)));

    press(Qt::Key_H, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget());
    press(Qt::Key_I);
    QTRY_COMPARE(aboutWindows().size(), 2);
    AboutWindow* about = aboutWindows().constFirst() == &before ? aboutWindows().constLast()
                                                                : aboutWindows().constFirst();
    QVERIFY(QTest::qWaitForWindowActive(about));
    QVERIFY(!frameOf(about).intersects(frameOf(&started.window)));
    about->close();
}

// Without an owner the About window is a window of its own to the window manager, which would
// otherwise keep it over the main window.
void MainWindowTest::aboutWindowHasNoOwnerAndGoesBehindTheMainWindow() {
    StartedWindow started;
    press(Qt::Key_H, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget());
    press(Qt::Key_I);
    QTRY_COMPARE(aboutWindows().size(), 1);
    QPointer<AboutWindow> about = aboutWindows().constFirst();
    QVERIFY(QTest::qWaitForWindowActive(about));
    QVERIFY(!about->windowHandle()->transientParent());
    // The stacking order as the X window manager lists it.
    if (QApplication::platformName() != QLatin1String("xcb"))
        QSKIP("no X window manager stacks the windows here");
    QTRY_VERIFY(stackedAbove(about, &started.window));

    started.window.activateWindow();
    started.window.raise();
    QVERIFY(QTest::qWaitForWindowActive(&started.window));
    QTRY_VERIFY(stackedAbove(&started.window, about));
    about->close();
}

// As a change of theme while the program runs brings them: the selection kept in an inactive
// window looks as the new palette draws it in an active one.
void MainWindowTest::keptSelectionTakesTheColoursOfANewPalette() {
    StartedWindow started;
    const auto* searchBox = started.control<SearchBox>("Text1");
    const QPalette before = QApplication::palette();
    const auto restore = qScopeGuard([before] { QApplication::setPalette(before); });
    QPalette theme = before;
    const QColor highlight(0x15, 0x53, 0x9e), highlightedText(0xfa, 0xfa, 0xfa);
    theme.setColor(QPalette::Active, QPalette::Highlight, highlight);
    theme.setColor(QPalette::Active, QPalette::HighlightedText, highlightedText);
    theme.setColor(QPalette::Inactive, QPalette::Highlight, Qt::gray);
    theme.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    QApplication::setPalette(theme);
    QTRY_COMPARE(searchBox->palette().color(QPalette::Inactive, QPalette::Highlight), highlight);
    QCOMPARE(searchBox->palette().color(QPalette::Inactive, QPalette::HighlightedText),
             highlightedText);
}

QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
