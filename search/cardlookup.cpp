#include "search/cardlookup.h"

#include <utility>

#include "search/cardline.h"
#include "search/cardtext.h"
#include "search/lookupwindow.h"
#include "search/termnormalisation.h"

CardLookup::CardLookup(const CardText& cards, LookupWindow& window)
    : m_cards(cards), m_window(window) {}

void CardLookup::search() {
    m_window.setCardNumber(u"");
    m_window.setTubeText(u"");
    m_state.card.clear();
    std::u16string tubeText;
    m_window.setNotFoundVisible(false);

    // The rewritten term goes back into the search box also when it is unchanged; a change
    // resets the search state before the mode is chosen.
    const std::u16string typed = m_window.searchText();
    std::u16string term = typed;
    if (m_window.spacesOption()) {
        term = normaliseTerm(typed);
        m_window.setSearchText(term);
        if (term != typed)
            searchTextChanged();
    }

    const bool continueTicked = m_window.continueOption();
    std::int32_t hit;
    if (continueTicked && !m_state.freshSearch) {
        m_state.previousPosition = m_state.position;
        const std::int32_t shownLast = m_cards.find(term, m_state.previousPosition);
        m_state.position = shownLast + 1;
        // Nothing found from 0 leaves position at 0: the scan from there is the one just made.
        hit = m_state.position == m_state.previousPosition ? shownLast
                                                           : m_cards.find(term, m_state.position);
    } else {
        m_state.freshSearch = false;
        hit = m_cards.find(term, 0);
    }

    if (hit == -1) {
        m_window.setNotFoundVisible(true);
        m_window.selectAllSearchText();
        m_window.focusSearchBox();
    } else {
        m_window.setViewerButtonEnabled(true);
        if (!continueTicked) {
            m_window.setDefaultButton(LookupWindow::Button::Search, false);
            m_window.setDefaultButton(LookupWindow::Button::Viewer, true);
        }
        const std::int32_t lineStart = m_cards.lineStart(m_cards.lineFromChar(hit));
        CardLine line = readCardLine(m_cards, std::int64_t(lineStart) + 1);
        m_state.card = std::move(line.number);
        tubeText = std::move(line.tubes);
    }

    m_window.setCardNumber(m_state.card);
    m_window.setTubeText(tubeText);
}

void CardLookup::searchTextChanged() {
    resetSearch(true, false);
}

void CardLookup::searchBoxClicked() {
    resetSearch(true, true);
}

void CardLookup::searchBoxFocused() {
    resetSearch(false, true);
}

void CardLookup::resetSearch(bool hideNotFound, bool selectSearchText) {
    if (hideNotFound)
        m_window.setNotFoundVisible(false);
    m_window.setViewerButtonEnabled(false);
    m_window.setDefaultButton(LookupWindow::Button::Search, true);
    m_window.setDefaultButton(LookupWindow::Button::Viewer, false);
    if (selectSearchText)
        m_window.selectAllSearchText();
    m_window.setCardNumber(u"");
    m_window.setTubeText(u"");
    m_state.freshSearch = true;
    m_state.position = 0;
}

void CardLookup::resetPosition() {
    m_state.position = 0;
}
