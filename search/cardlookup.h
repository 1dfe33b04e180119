#pragma once

#include <cstdint>
#include <string>

class CardText;
class LookupWindow;

// The search state of the main window. Positions are 32-bit so that the continued search works
// in catalogues of any size.
struct SearchState {
    std::u16string karte;
    std::int32_t suchpos = 0;
    std::int32_t suchpos_alt = 0;
    std::int16_t neue_suche = 0; // -1: the next search is a fresh one
};

// The search command: finds the search box's term in the card text and shows the card of the
// line that holds it, continuing from the last hit while the continue option is ticked.
class CardLookup {
public:
    CardLookup(const CardText& cards, LookupWindow& window);

    void search();

    // What the search box's Change, Click and GotFocus handlers do to the state.
    void resetSearch();
    // The end of the start-up.
    void resetPosition();

    const SearchState& state() const { return m_state; }

private:
    const CardText& m_cards;
    LookupWindow& m_window;
    SearchState m_state;
};
