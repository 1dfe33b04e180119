#include "widgets/filechooser.h"

#include <optional>

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QRegularExpression>
#include <QSortFilterProxyModel>

#include "widgets/filewithoutwaiting.h"

namespace {

// The names that entry lists, as a pattern of Qt's wildcards, letter case aside. Within a run of
// the entry, "*", "?" and "[" stand for themselves as one-character sets.
QRegularExpression namePattern(const FilterEntry& entry) {
    // "*.*" lists every name, also one without a dot, as on Windows.
    const bool everyName =
        entry.pattern == QStringList({QString(), QStringLiteral("."), QString()});
    QStringList runs;
    for (const QString& run : everyName ? QStringList({QString(), QString()}) : entry.pattern) {
        QString literal;
        for (const QChar c : run)
            literal += c == u'*' || c == u'?' || c == u'[' ? QStringLiteral("[%1]").arg(c) : c;
        runs << literal;
    }
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(runs.join(u'*')),
                              QRegularExpression::CaseInsensitiveOption);
}

// Lists the folders and the files that the selected entry lists. Qt's own name filters take only
// some ASCII characters in a pattern and give "?" and "[" a meaning; a card number may hold any
// character. Qt filters by "*" alone.
class EntryFilter : public QSortFilterProxyModel {
    Q_OBJECT

  public:
    explicit EntryFilter(const QList<FilterEntry>& entries) : m_entries(entries) { select(0); }

    // Out of range, as for a pattern typed into the name box, Qt's name filter alone decides.
    void select(qsizetype entry) {
        m_names = entry >= 0 && entry < m_entries.size()
                      ? std::optional(namePattern(m_entries[entry]))
                      : std::nullopt;
        invalidateFilter();
    }

  protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const auto* files = static_cast<const QFileSystemModel*>(sourceModel());
        const QModelIndex file = files->index(row, 0, parent);
        return !m_names || files->isDir(file) || m_names->match(files->fileName(file)).hasMatch();
    }

  private:
    const QList<FilterEntry>& m_entries;
    std::optional<QRegularExpression> m_names;
};

} // namespace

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

bool FileChooser::showOpen(const QString& title, const QString& startFolder, QWidget* parent) {
    QFileDialog dialog(parent, title);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Qt lists by "(*)" and shows what stands before it, its spaces simplified; on a pick it
    // tells that shown name.
    QStringList names;
    QStringList shown;
    for (const FilterEntry& entry : m_filter) {
        names << entry.name + QStringLiteral(" (*)");
        shown << entry.name.simplified();
    }
    // The dialog owns it.
    auto* filter = new EntryFilter(m_filter);
    dialog.setProxyModel(filter);
    if (!names.isEmpty())
        dialog.setNameFilters(names);
    QObject::connect(&dialog, &QFileDialog::filterSelected, filter,
                     [filter, shown](const QString& name) { filter->select(shown.indexOf(name)); });
    // Qt reads a preset file to tell its type, on this thread: one whose read would wait is
    // preset by its folder only.
    if (m_fileName.isEmpty())
        dialog.setDirectory(startFolder);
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
