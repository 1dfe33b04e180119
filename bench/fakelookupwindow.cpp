#include "bench/fakelookupwindow.h"

#include <utility>

#include "search/cardlookup.h"

FakeLookupWindow::FakeLookupWindow(std::u16string searchText, bool continueOption)
    : m_searchText(std::move(searchText)), m_continueOption(continueOption) {}

void FakeLookupWindow::type(const std::u16string& text) {
    m_searchText = text;
    m_lookup->searchTextChanged();
}
