#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

// One entry of the chooser's filter: the name shown, and the pattern of the names it lists as
// the runs of characters between its "*"s, each "*" standing for any run: {"", "123", ".jpg"}
// is "*123*.jpg". Every other character, a "?" too, stands for itself, letter case aside; "*.*"
// lists every name, also one without a dot.
struct FilterEntry {
    QString name;
    QStringList pattern;
};

// The program's one open-file chooser, shared by the main window and the viewer: what one of
// them leaves in it is what the other finds.
class FileChooser {
  public:
    // Replaces running the dialog; returns QDialog::Accepted or QDialog::Rejected.
    using Exec = std::function<int(QFileDialog&)>;

    // Entries "description|pattern|description|pattern...".
    void setFilter(const QString& filter);
    // Entries whose text, "|" or "*" in it, is taken as it stands.
    void setFilter(QList<FilterEntry> entries) { m_filter = std::move(entries); }
    QString filter() const;
    void setFileName(const QString& fileName) { m_fileName = fileName; }
    const QString& fileName() const { return m_fileName; }

    // Modal, titled for the command that opens it, in startFolder while fileName() is empty. True
    // when a file was confirmed (fileName() is then its full path); false for a cancel, which
    // leaves fileName() as it was.
    bool showOpen(const QString& title, const QString& startFolder, QWidget* parent = nullptr);

    void setExec(Exec exec) { m_exec = std::move(exec); }

  private:
    QList<FilterEntry> m_filter;
    QString m_fileName;
    Exec m_exec;
};
