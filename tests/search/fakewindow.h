#pragma once

#include <cstdint>
#include <string>

#include "lookupwindow.h"

class CardLookup;

// The main window as the card lookup sees it. Writing a different text into the search box runs
// its Change handler inside the write; moving the focus into the box from elsewhere runs its
// GotFocus handler. Both handlers do to the window and the lookup what the real ones do.
class FakeWindow : public LookupWindow {
public:
    enum class Focus { Text1, Elsewhere };

    std::u16string searchText() const override { return text1; }
    void setSearchText(const std::u16string& text) override;
    void selectAllSearchText() override;
    void focusSearchBox() override;
    std::int16_t spacesOption() const override { return menüLeerzeichen; }
    int continueOption() const override { return check1; }
    void setCardNumber(const std::u16string& text) override { text2 = text; }
    void setTubeText(const std::u16string& text) override { text3 = text; }
    void setNotFoundVisible(bool visible) override { label3Visible = visible; }
    void enableViewerButton() override { command2Enabled = true; }
    void setDefaultButton(Button button, bool isDefault) override;

    // The user's typing raises Change like any other write.
    void type(const std::u16string& text) { setSearchText(text); }

    CardLookup* lookup = nullptr;
    std::u16string text1, text2, text3;
    bool label3Visible = false;
    bool command2Enabled = false;
    bool command1Default = true;
    bool command2Default = false;
    int check1 = 1;
    std::int16_t menüLeerzeichen = 0;
    Focus focus = Focus::Text1;
    std::size_t selectionStart = 0;
    std::size_t selectionLength = 0;
    int changes = 0;

private:
    void resetControls();
};
