#include "filechooser.h"

#include <QDialog>
#include <QFileDialog>
#include <QStringList>

namespace {

// "desc|pat|desc|pat" as Qt name filters. Qt reads the patterns from the last parentheses and,
// with HideNameFilterDetails, shows only what stands before them, so the description is shown
// as written. Qt's "*.*" misses names without a dot and a ";" inside a pattern breaks matching:
// "*.*" becomes "*", and ";" separates patterns as a space does in Qt.
QStringList nameFilters(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            if (pattern.trimmed() == u"*.*")
                pattern = QStringLiteral("*");
        filters << parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters;
}

} // namespace

FileChooser::FileChooser(QString startFolder) : m_startFolder(std::move(startFolder)) {}

bool FileChooser::ShowOpen(QWidget* parent)
{
    QFileDialog dialog(parent);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = nameFilters(m_filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (m_fileName.isEmpty())
        dialog.setDirectory(m_startFolder);
    else
        dialog.selectFile(m_fileName);

    const int result = m_exec ? m_exec(dialog) : dialog.exec();
    const QStringList chosen = dialog.selectedFiles();
    if (result == QDialog::Accepted && !chosen.isEmpty()) {
        m_fileName = chosen.constFirst();
        return true;
    }
    return false;
}
