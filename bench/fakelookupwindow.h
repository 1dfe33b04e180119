#pragma once

#include <string>

#include "search/lookupwindow.h"

class CardLookup;

// A main window without a toolkit for timing the search command: it keeps what the lookup writes
// and forwards typing to the lookup's searchTextChanged. The focus stays in the search box, as
// when every search is started by Enter there.
class FakeLookupWindow : public LookupWindow {
  public:
    FakeLookupWindow(std::u16string searchText, bool continueOption);

    // The lookup that typing is forwarded to.
    void attach(CardLookup& lookup) { m_lookup = &lookup; }
    // What typing into the search box does: a new text and searchTextChanged.
    void type(const std::u16string& text);

    const std::u16string& cardNumber() const { return m_cardNumber; }
    bool notFoundVisible() const { return m_notFoundVisible; }

    std::u16string searchText() const override { return m_searchText; }
    void setSearchText(const std::u16string& text) override { m_searchText = text; }
    void selectAllSearchText() override {}
    void focusSearchBox() override {}
    bool spacesOption() const override { return true; }
    bool continueOption() const override { return m_continueOption; }
    void setCardNumber(const std::u16string& text) override { m_cardNumber = text; }
    void setTubeText(const std::u16string& text) override { m_tubeText = text; }
    void setNotFoundVisible(bool visible) override { m_notFoundVisible = visible; }
    void setViewerButtonEnabled(bool) override {}
    void setDefaultButton(Button, bool) override {}

  private:
    CardLookup* m_lookup = nullptr;
    std::u16string m_searchText;
    bool m_continueOption;
    std::u16string m_cardNumber;
    std::u16string m_tubeText;
    bool m_notFoundVisible = false;
};
