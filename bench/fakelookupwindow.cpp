#include "fakelookupwindow.h"

#include <utility>

#include "cardlookup.h"

FakeLookupWindow::FakeLookupWindow(std::u16string searchText, int continueOption)
    : m_searchText(std::move(searchText)), m_continueOption(continueOption)
{
}

void FakeLookupWindow::type(const std::u16string& text)
{
    m_searchText = text;
    m_lookup->resetSearch();
}

void FakeLookupWindow::setSearchText(const std::u16string& text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    m_lookup->resetSearch();
}
