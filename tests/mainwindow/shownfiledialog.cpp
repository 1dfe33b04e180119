#include "tests/mainwindow/shownfiledialog.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFileDialog>
#include <QListView>
#include <QTest>

QFileDialog* visibleFileDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

QStringList listedNames(QFileDialog& dialog) {
    auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    QStringList names;
    for (int wait = 0; wait < 100; ++wait) {
        QTest::qWait(20);
        QStringList now;
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row)
            now << view->model()->index(row, 0, root).data().toString();
        now.sort(Qt::CaseInsensitive);
        if (!now.isEmpty() && now == names)
            break;
        names = now;
    }
    return names;
}
