#include "widgets/accessibility.h"

#include <algorithm>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDialog>
#include <QEvent>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace {

const char* const holdsDecoration = "holdsDecoration";

// The accessible side of a widget that holds decorations: Qt's own, without them.
class WithoutDecorations : public QAccessibleWidget {
  public:
    explicit WithoutDecorations(QWidget* widget)
        : QAccessibleWidget(widget, qobject_cast<QDialog*>(widget) ? QAccessible::Dialog
                                                                   : QAccessible::Client) {}

    int childCount() const override { return int(children().size()); }
    QAccessibleInterface* child(int index) const override { return children().value(index); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const QList<QAccessibleInterface*> all = children();
        const auto found = std::find(all.cbegin(), all.cend(), child);
        return found == all.cend() ? -1 : int(found - all.cbegin());
    }

  private:
    QList<QAccessibleInterface*> children() const {
        QList<QAccessibleInterface*> shown;
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i)
            if (QAccessibleInterface* child = QAccessibleWidget::child(i);
                child && !qobject_cast<Decoration*>(child->object()))
                shown << child;
        return shown;
    }
};

class NoticeInterface : public QAccessibleWidget {
  public:
    explicit NoticeInterface(Notice* notice)
        : QAccessibleWidget(notice, QAccessible::Notification) {}

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? static_cast<QLabel*>(widget())->text()
                                         : QAccessibleWidget::text(kind);
    }
};

// Asked before Qt's own rules, for each class of an object from the most derived up.
QAccessibleInterface* programRules(const QString& className, QObject* object) {
    if (className == QLatin1StringView(Notice::staticMetaObject.className()))
        return new NoticeInterface(static_cast<Notice*>(object));
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && className == QLatin1StringView(object->metaObject()->className()) &&
        widget->property(holdsDecoration).toBool())
        return new WithoutDecorations(widget);
    return nullptr;
}

// Once per application; Qt ignores a factory that it already has. Before any interface of the
// widgets concerned exists, as Qt keeps the first it made for an object.
void installProgramRules() {
    QAccessible::installFactory(&programRules);
}

} // namespace

Decoration::Decoration(Drawing drawing, QWidget* parent) : QLabel(parent), m_drawing(drawing) {
    installProgramRules();
    parent->setProperty(holdsDecoration, true);
    setPixmap(m_drawing(palette()));
}

void Decoration::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        setPixmap(m_drawing(palette()));
}

Notice::Notice(const QString& text, QWidget* parent) : QLabel(text, parent) {
    installProgramRules();
}

void Notice::announce(const QString& text) {
    setText(text);
    hide();
    show();
}
