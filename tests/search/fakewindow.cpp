#include "fakewindow.h"

#include "cardlookup.h"

void FakeWindow::setSearchText(const std::u16string& text) {
    if (text == text1)
        return;
    text1 = text;
    ++changes;
    label3Visible = false;
    resetControls();
}

void FakeWindow::selectAllSearchText() {
    selectionStart = 0;
    selectionLength = text1.size();
}

void FakeWindow::focusSearchBox() {
    if (focus == Focus::Text1)
        return;
    focus = Focus::Text1;
    // GotFocus leaves the not-found label as it is.
    selectAllSearchText();
    resetControls();
}

void FakeWindow::setDefaultButton(Button button, bool isDefault) {
    (button == Button::Command1 ? command1Default : command2Default) = isDefault;
}

void FakeWindow::resetControls() {
    command2Enabled = false;
    command1Default = true;
    command2Default = false;
    text2.clear();
    text3.clear();
    lookup->resetSearch();
}
