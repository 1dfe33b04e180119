#pragma once

#include <utility>

#include <QList>
#include <QString>

// A file of a kind besides plain files and folders that this system has, such as a chosen card
// data file may be by mistake, made at a path and kept as it is while the object lives.
class SpecialFile {
  public:
    // This system's kinds, each with the name of its test row.
    static QList<std::pair<const char*, QString>> kinds();

    SpecialFile(const QString& kind, const QString& path);
    ~SpecialFile();
    SpecialFile(const SpecialFile&) = delete;
    SpecialFile& operator=(const SpecialFile&) = delete;

    bool made() const { return m_made; }

  private:
    int m_descriptor = -1;
    bool m_made = false;
};
