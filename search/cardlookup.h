#pragma once

#include <cstdint>
#include <string>

class CardText;
class LookupWindow;

// The search state of the main window. Positions are 32-bit: the card text holds at most
// 2^31 - 1 characters, and its offsets are of that type.
struct SearchState {
    std::u16string card; // the card number of the last hit
    // Where the next continued search looks for the occurrence shown last: one past the
    // occurrence before it, 0 after a reset.
    std::int32_t position = 0;
    std::int32_t previousPosition = 0; // position before the last continued search
    bool freshSearch = false;          // the next search starts from the beginning
};

// The search command and the search box's handlers: finds the search box's term in the card
// text and shows the card of the line that holds it, continuing from the last hit while the
// continue option is ticked.
class CardLookup {
  public:
    CardLookup(const CardText& cards, LookupWindow& window);

    void search();

    // Each of the search box's handlers makes the next search a fresh one, empties the result,
    // and gives Enter back to the search button. A change leaves the selection alone, so that
    // typing goes on; the focus coming in leaves a not-found message that a miss has just shown.
    void searchTextChanged();
    void searchBoxClicked();
    void searchBoxFocused();

    // The end of the start-up.
    void resetPosition();

    const SearchState& state() const { return m_state; }

  private:
    void resetSearch(bool hideNotFound, bool selectSearchText);

    const CardText& m_cards;
    LookupWindow& m_window;
    SearchState m_state;
};
