#pragma once

#include <functional>

#include <QString>

class QFileDialog;
class QWidget;

// The program's one open-file chooser, shared by the main window and the viewer: what one of
// them leaves in it is what the other finds.
class FileChooser {
public:
    // Replaces running the dialog; returns QDialog::Accepted or QDialog::Rejected.
    using Exec = std::function<int(QFileDialog&)>;

    // startFolder is shown while FileName is empty.
    explicit FileChooser(QString startFolder);

    // Entries "description|pattern|description|pattern...".
    void setFilter(const QString& filter) { m_filter = filter; }
    const QString& Filter() const { return m_filter; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }
    const QString& FileName() const { return m_fileName; }

    // Modal. True when a file was confirmed (FileName is then its full path); false for a
    // cancel, which leaves FileName as it was.
    bool ShowOpen(QWidget* parent = nullptr);

    void setExec(Exec exec) { m_exec = std::move(exec); }

private:
    QString m_startFolder;
    QString m_filter;
    QString m_fileName;
    Exec m_exec;
};
