#include "tests/viewer/viewersession.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/viewerfactory.h"
#include "viewer/viewerwindow.h"

namespace {

std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

bool viewerVisible() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<ViewerWindow*>(window) && window->isVisible())
            return true;
    return false;
}

} // namespace

ViewerSession::ViewerSession(const QByteArray& cards)
    : cardData(m_dir.filePath(QStringLiteral("karten.txt"))),
      settings(fsPath(m_dir.path()), fsPath(m_dir.filePath(QStringLiteral("fallback")))),
      main(settings, m_dir.path()) {
    QFile file(cardData);
    if (file.open(QIODevice::WriteOnly))
        file.write(cards);
    file.close();
    settings.storeCardDataPath(cardData.toStdU16String());
    main.load();

    chooser().setExec([this](QFileDialog& dialog) {
        m_openings.append({chooser().filter(), dialog.selectedFiles().value(0),
                           dialog.directory().absolutePath(), viewerVisible()});
        const std::optional<QString> answer =
            m_answers.isEmpty() ? std::nullopt : m_answers.takeFirst();
        if (!answer)
            return int(QDialog::Rejected);
        dialog.selectFile(*answer);
        return int(QDialog::Accepted);
    });
}

QString ViewerSession::writePicture(const QString& name, QSize size) const {
    QImage card(size, QImage::Format_RGB32);
    card.fill(QColor(250, 244, 225));
    QPainter painter(&card);
    painter.setPen(QPen(QColor(170, 40, 40), std::max(1, size.height() / 60)));
    for (int i = 1; i < 6; ++i)
        painter.drawLine(0, size.height() * i / 6, size.width(), size.height() * i / 6);
    painter.setPen(Qt::black);
    painter.drawText(card.rect(), Qt::AlignTop | Qt::AlignLeft, QStringLiteral("123  ECC 85"));
    painter.end();
    const QString file = path(name);
    card.save(file);
    return file;
}

void ViewerSession::findCard(bool continueSearch) {
    main.findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(continueSearch);
    // Written into the box as typing does, so that its Change handler makes the search fresh.
    main.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("ECC 85"));
    main.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
}

ViewerSession::~ViewerSession() {
    for (const QPointer<ViewerWindow>& viewer : m_viewers)
        delete viewer.data();
}

QPointer<ViewerWindow> ViewerSession::openViewer(SettingsFile& viewerSettings) {
    QPointer<ViewerWindow> viewer = newViewer(main, viewerSettings);
    m_viewers.append(viewer);
    viewer->show();
    viewer->activateWindow();
    // Generous: the first window of a test run waits for the X server and fonts to warm up.
    if (!QTest::qWaitForWindowActive(viewer, 20000))
        return nullptr;
    return viewer;
}

bool ViewerSession::isDefault(const char* mainButton) const {
    return main.findChild<QPushButton*>(QString::fromLatin1(mainButton))->isDefault();
}

QString messageShownBy(const std::function<void()>& action) {
    QString seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        seen = box->windowTitle() + u'|' + box->text() + u'|' + QString::number(box->icon()) +
               u'|' + QString::number(box->standardButtons());
        box->accept();
    });
    poll.start(10);
    action();
    return seen;
}
