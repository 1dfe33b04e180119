#pragma once

#include <cstdint>
#include <string>

enum class Button { Command1, Command2 };

// What the card lookup needs of the main window. Writing a different search text raises the
// search box's Change handler before setSearchText returns; writing the same text raises
// nothing. Moving the focus into the search box from another control raises its GotFocus
// handler.
class LookupWindow {
public:
    virtual ~LookupWindow() = default;

    virtual std::u16string searchText() const = 0;
    virtual void setSearchText(const std::u16string& text) = 0;
    virtual void selectAllSearchText() = 0;
    virtual void focusSearchBox() = 0;
    virtual std::int16_t spacesOption() const = 0; // -1 checked, 0 not
    virtual int continueOption() const = 0;        // 1 ticked, 0 not
    virtual void setCardNumber(const std::u16string& text) = 0;
    virtual void setTubeText(const std::u16string& text) = 0;
    virtual void setNotFoundVisible(bool visible) = 0;
    virtual void enableViewerButton() = 0;
    virtual void setDefaultButton(Button button, bool isDefault) = 0;
};
