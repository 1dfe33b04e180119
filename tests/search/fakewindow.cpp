#include "tests/search/fakewindow.h"

#include <utility>

#include "search/cardlookup.h"

void FakeWindow::setSearchText(const std::u16string& text) {
    textChanges += text != searchBox;
    searchBox = text;
}

void FakeWindow::selectAllSearchText() {
    selectionStart = 0;
    selectionLength = searchBox.size();
}

void FakeWindow::focusSearchBox() {
    if (std::exchange(focus, Focus::SearchBox) != Focus::SearchBox)
        lookup->searchBoxFocused();
}

void FakeWindow::setDefaultButton(Button button, bool isDefault) {
    (button == Button::Search ? searchDefault : viewerDefault) = isDefault;
}

void FakeWindow::type(const std::u16string& text) {
    setSearchText(text);
    lookup->searchTextChanged();
}
