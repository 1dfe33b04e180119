#include "mainwindow/searchbox.h"

#include <QEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPalette>

namespace {

// Leaving the window, opening a popup or working the menu bar by keyboard does not move the
// focus to another control.
bool focusStaysInWindow(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
           reason == Qt::MenuBarFocusReason;
}

} // namespace

SearchBox::SearchBox(QWidget* parent) : QLineEdit(parent) {
    keepSelectionLook();
}

void SearchBox::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    // A new palette, as a change of theme brings, has selection colours of its own.
    if (event->type() == QEvent::PaletteChange)
        keepSelectionLook();
}

void SearchBox::keepSelectionLook() {
    QPalette pal = palette();
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
    // Set only when it changes, as setting it raises another palette change.
    if (pal != palette())
        setPalette(pal);
}

void SearchBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (m_holdsFocus)
        return;
    m_holdsFocus = true;
    emit focusEntered();
}

void SearchBox::focusOutEvent(QFocusEvent* event) {
    m_holdsFocus = focusStaysInWindow(event->reason());
    // QLineEdit drops the selection when the focus moves to another control.
    const int start = selectionStart();
    const int length = selectionLength();
    QLineEdit::focusOutEvent(event);
    if (start >= 0)
        setSelection(start, length);
}

void SearchBox::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit clicked();
}
