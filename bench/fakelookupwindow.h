#pragma once

#include <cstdint>
#include <string>

#include "lookupwindow.h"

class CardLookup;

// A main window without a toolkit for timing the search command: it keeps what the lookup writes
// and raises the search box's Change handler on a write that changes the text. The focus stays in
// the search box, as when every search is started by Enter there.
class FakeLookupWindow : public LookupWindow {
public:
    FakeLookupWindow(std::u16string searchText, int continueOption);

    // The lookup whose Change handler a changing write raises.
    void attach(CardLookup& lookup) { m_lookup = &lookup; }
    // What typing into the search box does: a new text and the Change handler.
    void type(const std::u16string& text);

    const std::u16string& cardNumber() const { return m_cardNumber; }
    bool notFoundVisible() const { return m_notFoundVisible; }

    std::u16string searchText() const override { return m_searchText; }
    void setSearchText(const std::u16string& text) override;
    void selectAllSearchText() override {}
    void focusSearchBox() override {}
    std::int16_t spacesOption() const override { return -1; }
    int continueOption() const override { return m_continueOption; }
    void setCardNumber(const std::u16string& text) override { m_cardNumber = text; }
    void setTubeText(const std::u16string& text) override { m_tubeText = text; }
    void setNotFoundVisible(bool visible) override { m_notFoundVisible = visible; }
    void enableViewerButton() override {}
    void setDefaultButton(Button, bool) override {}

private:
    CardLookup* m_lookup = nullptr;
    std::u16string m_searchText;
    int m_continueOption;
    std::u16string m_cardNumber;
    std::u16string m_tubeText;
    bool m_notFoundVisible = false;
};
