#include "widgets/filechooser.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>

#include "widgets/filewithoutwaiting.h"

namespace {

// Lists the folders and the files that the selected entry lists. Qt's own name filters take only
// some ASCII characters in a pattern and give "?" and "[" a meaning; a card number may hold any
// character. Qt filters by "*" alone.
class EntryFilter : public QSortFilterProxyModel {
    Q_OBJECT

  public:
    explicit EntryFilter(const QList<FilterEntry>& entries) : m_entries(entries) { select(0); }

    // Out of range, as for a pattern typed into the name box, Qt's name filter alone decides.
    void select(qsizetype entry) {
        m_selected = entry >= 0 && entry < m_entries.size() ? &m_entries[entry] : nullptr;
        invalidateFilter();
    }

  protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const auto* files = static_cast<const QFileSystemModel*>(sourceModel());
        const QModelIndex file = files->index(row, 0, parent);
        return !m_selected || files->isDir(file) || listsName(*m_selected, files->fileName(file));
    }

  private:
    const QList<FilterEntry>& m_entries;
    const FilterEntry* m_selected = nullptr;
};

} // namespace

bool listsName(const FilterEntry& entry, const QString& name) {
    const QStringList& runs = entry.pattern;
    const Qt::CaseSensitivity anyCase = Qt::CaseInsensitive;
    if (runs == QStringList({QString(), QStringLiteral("."), QString()}))
        return true;
    if (runs.size() <= 1)
        return name.compare(runs.value(0), anyCase) == 0;
    const qsizetype end = name.size() - runs.last().size();
    if (end < runs.first().size() || !name.startsWith(runs.first(), anyCase) ||
        !name.endsWith(runs.last(), anyCase))
        return false;
    // Each run between at its first place after the one before: a later place leaves less room
    // for the runs after it.
    qsizetype from = runs.first().size();
    for (qsizetype i = 1; i + 1 < runs.size(); ++i) {
        const qsizetype at = name.indexOf(runs[i], from, anyCase);
        if (at < 0 || at + runs[i].size() > end)
            return false;
        from = at + runs[i].size();
    }
    return true;
}

FileChooser::FileChooser(QString startFolder) : m_startFolder(std::move(startFolder)) {}

void FileChooser::setFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    m_filter.clear();
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        m_filter.append({parts[i], parts[i + 1].split(u'*')});
}

QString FileChooser::filter() const {
    QStringList parts;
    for (const FilterEntry& entry : m_filter)
        parts << entry.name << entry.pattern.join(u'*');
    return parts.join(u'|');
}

bool FileChooser::showOpen(const QString& title, QWidget* parent) {
    QFileDialog dialog(parent, title);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Qt shows what stands before the last parentheses, as written.
    QStringList names;
    for (const FilterEntry& entry : m_filter)
        names << entry.name + QStringLiteral(" (*)");
    // The dialog owns it.
    auto* filter = new EntryFilter(m_filter);
    dialog.setProxyModel(filter);
    if (!names.isEmpty())
        dialog.setNameFilters(names);
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, filter,
        [filter, &names](const QString& name) { filter->select(names.indexOf(name)); });
    // Qt reads a preset file to tell its type, on this thread: one whose read would wait is
    // preset by its folder only.
    if (m_fileName.isEmpty())
        dialog.setDirectory(m_startFolder);
    else if (couldWait(m_fileName))
        dialog.setDirectory(QFileInfo(m_fileName).absolutePath());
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

#include "filechooser.moc"
