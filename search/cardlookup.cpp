#include "cardlookup.h"

#include <utility>

#include "cardline.h"
#include "cardtext.h"
#include "lookupwindow.h"
#include "termnormalisation.h"

CardLookup::CardLookup(const CardText& cards, LookupWindow& window) : m_cards(cards), m_window(window) {}

void CardLookup::search() {
    m_window.setCardNumber(u"");
    m_window.setTubeText(u"");
    m_state.karte.clear();
    std::u16string tubeText;
    m_window.setNotFoundVisible(false);

    // A write that changes the search box resets the search state before the mode is chosen.
    std::u16string term;
    if (m_window.spacesOption() == -1) {
        term = normaliseTerm(m_window.searchText());
        m_window.setSearchText(term);
    } else {
        term = m_window.searchText();
    }

    std::int32_t start = 0;
    std::int32_t r;
    if (m_window.continueOption() == 1 && m_state.neue_suche != -1) {
        m_state.suchpos_alt = m_state.suchpos;
        m_state.suchpos = m_cards.Find(term, m_state.suchpos_alt) + 1;
        start = m_state.suchpos;
        r = m_cards.Find(term, m_state.suchpos);
    } else {
        m_state.neue_suche = 0;
        r = m_cards.Find(term, 0);
    }

    if (r == -1) {
        m_window.setNotFoundVisible(true);
        m_window.selectAllSearchText();
        m_window.focusSearchBox();
    } else {
        m_window.enableViewerButton();
        if (m_window.continueOption() == 0) {
            m_window.setDefaultButton(Button::Command1, false);
            m_window.setDefaultButton(Button::Command2, true);
        }
        std::int32_t pos = m_cards.Find(term, start);
        const std::int32_t line = m_cards.GetLineFromChar(pos);
        // Back to the first character of the hit line: the LF before it lies in the line above.
        std::int32_t index = 0;
        while (pos >= 0) {
            if (pos == 0) {
                index = 1;
                break;
            }
            --pos;
            if (m_cards.GetLineFromChar(pos) < line) {
                index = pos + 2;
                break;
            }
        }
        if (index > 0) {
            CardLine card = readCardLine(m_cards, index);
            m_state.karte = std::move(card.number);
            tubeText = std::move(card.tubes);
        }
    }

    m_window.setCardNumber(m_state.karte);
    m_window.setTubeText(tubeText);
}

void CardLookup::resetSearch() {
    m_state.neue_suche = -1;
    m_state.suchpos = 0;
}

void CardLookup::resetPosition() {
    m_state.suchpos = 0;
}
