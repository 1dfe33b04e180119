#include <QApplication>
#include <QWidget>

// The peer of the start-up figure: a Qt program that only shows an empty window.
int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.show();
    return application.exec();
}
