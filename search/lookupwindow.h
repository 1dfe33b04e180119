#pragma once

#include <string>

// What the card lookup needs of the main window. The window forwards the search box's text
// change, click and focus entry to the lookup (CardLookup::searchTextChanged, searchBoxClicked,
// searchBoxFocused) and does nothing else on them. setSearchText raises no text change: the
// lookup runs searchTextChanged itself when the text it writes differs. Moving the focus into the
// search box from another control raises the focus entry, inside focusSearchBox or right after
// it.
class LookupWindow {
  public:
    enum class Button { Search, Viewer };

    virtual ~LookupWindow() = default;

    virtual std::u16string searchText() const = 0;
    virtual void setSearchText(const std::u16string& text) = 0;
    virtual void selectAllSearchText() = 0;
    virtual void focusSearchBox() = 0;
    // The card data writes a space between letters and digits.
    virtual bool spacesOption() const = 0;
    virtual bool continueOption() const = 0; // "weitersuchen" ticked
    virtual void setCardNumber(const std::u16string& text) = 0;
    virtual void setTubeText(const std::u16string& text) = 0;
    virtual void setNotFoundVisible(bool visible) = 0;
    virtual void setViewerButtonEnabled(bool enabled) = 0;
    virtual void setDefaultButton(Button button, bool isDefault) = 0;
};
