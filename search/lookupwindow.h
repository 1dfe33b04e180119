#pragma once

#include <string>

enum class Button { Search, Viewer };

// What the card lookup needs of the main window. The window forwards the search box's Change,
// Click and GotFocus events to the lookup (CardLookup::searchTextChanged, searchBoxClicked,
// searchBoxFocused) and does nothing else on them. setSearchText raises no Change: the lookup
// runs that handler itself when the text it writes differs. Moving the focus into the search box
// from another control raises GotFocus, inside focusSearchBox or right after it.
class LookupWindow {
  public:
    virtual ~LookupWindow() = default;

    virtual std::u16string searchText() const = 0;
    virtual void setSearchText(const std::u16string& text) = 0;
    virtual void selectAllSearchText() = 0;
    virtual void focusSearchBox() = 0;
    virtual bool
    spacesOption() const = 0; // the card data writes a space between letters and digits
    virtual bool continueOption() const = 0; // "weitersuchen" ticked
    virtual void setCardNumber(const std::u16string& text) = 0;
    virtual void setTubeText(const std::u16string& text) = 0;
    virtual void setNotFoundVisible(bool visible) = 0;
    virtual void setViewerButtonEnabled(bool enabled) = 0;
    virtual void setDefaultButton(Button button, bool isDefault) = 0;
};
