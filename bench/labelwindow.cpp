#include <QApplication>
#include <QLabel>

// The second peer of the start-up figure: a window with one line of text, which costs the font
// set-up that any window showing text pays and the empty window does not.
int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QLabel window("Karte Nr.");
    window.show();
    return application.exec();
}
