#pragma once

#include <cstddef>
#include <string>

#include "search/lookupwindow.h"

class CardLookup;

// The main window as the card lookup sees it: it keeps what the lookup writes and, like the real
// window, only forwards the search box's events to the lookup. Typing raises the text change;
// moving the focus into the box from elsewhere raises the focus entry inside the move.
class FakeWindow : public LookupWindow {
  public:
    enum class Focus { SearchBox, Elsewhere };

    std::u16string searchText() const override { return searchBox; }
    void setSearchText(const std::u16string& text) override;
    void selectAllSearchText() override;
    void focusSearchBox() override;
    bool spacesOption() const override { return spacesChecked; }
    bool continueOption() const override { return continueTicked; }
    void setCardNumber(const std::u16string& text) override { cardNumberBox = text; }
    void setTubeText(const std::u16string& text) override { tubeBox = text; }
    void setNotFoundVisible(bool visible) override { notFoundShown = visible; }
    void setViewerButtonEnabled(bool enabled) override { viewerEnabled = enabled; }
    void setDefaultButton(Button button, bool isDefault) override;

    // The user's typing: a new text and searchTextChanged.
    void type(const std::u16string& text);

    CardLookup* lookup = nullptr;
    // The texts of the search box, the card number box and the tube box.
    std::u16string searchBox, cardNumberBox, tubeBox;
    bool notFoundShown = false;
    bool viewerEnabled = false;
    bool searchDefault = true;
    bool viewerDefault = false;
    bool continueTicked = true;
    bool spacesChecked = false;
    Focus focus = Focus::SearchBox;
    std::size_t selectionStart = 0;
    std::size_t selectionLength = 0;
    int textChanges = 0; // how often the search box's text changed
};
