// SPDX-License-Identifier: GPL-3.0-or-later
// What screen readers get from our data labels and buttons beyond Qt's defaults.

#include "accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTextDocument>

namespace fjk {

namespace {

constexpr char DataCaption[] = "fjkDataCaption";

// A label showing data: its caption and its current text as the name, so a
// screen reader reads what the user sees, not just what it is.
class DataLabelAccessible final : public QAccessibleWidget
{
public:
    explicit DataLabelAccessible(QLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        const auto *label = static_cast<const QLabel *>(widget());
        QString shown = label->text();
        if (Qt::mightBeRichText(shown)) {
            QTextDocument document;
            document.setHtml(shown);
            shown = document.toPlainText();
        }
        const QString caption = label->property(DataCaption).toString();
        switch (t) {
        case QAccessible::Name:
            if (!label->accessibleName().isEmpty())
                return label->accessibleName();
            return shown.isEmpty() ? caption : caption + QStringLiteral(": ") + shown;
        case QAccessible::Description:
            return shown;
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

// Check boxes and option buttons: as Qt's own, except that both actions click.
// Qt toggles on "toggle" without a click, so handlers connected to clicked
// (the choices that are written at once) would not run.
class ClickingButtonAccessible final : public QAccessibleWidget
{
public:
    ClickingButtonAccessible(QAbstractButton *button, QAccessible::Role role) : QAccessibleWidget(button, role) {}

    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            if (!button()->accessibleName().isEmpty())
                return button()->accessibleName();
            QString caption = button()->text();
            caption.replace(QLatin1String("&&"), QStringLiteral("\x01"));
            caption.remove(QLatin1Char('&'));
            caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
            return caption;
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        if (button()->isDown())
            s.pressed = true;
        if (const auto *check = qobject_cast<const QCheckBox *>(button()); check && check->isTristate()
            && check->checkState() == Qt::PartiallyChecked)
            s.checkStateMixed = true;
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled())
            names << pressAction() << toggleAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        if (!widget()->isEnabled())
            return;
        if (actionName == pressAction() || actionName == toggleAction())
            button()->click();
        else
            QAccessibleWidget::doAction(actionName);
    }

    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        if (actionName == pressAction()) {
            const QKeySequence key = QKeySequence::mnemonic(button()->text());
            if (!key.isEmpty())
                return {key.toString(QKeySequence::NativeText)};
        }
        return {};
    }
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("QLabel")) {
        auto *label = static_cast<QLabel *>(object);
        if (label->property(DataCaption).isValid())
            return new DataLabelAccessible(label);
    } else if (className == QLatin1String("QCheckBox")) {
        return new ClickingButtonAccessible(static_cast<QCheckBox *>(object), QAccessible::CheckBox);
    } else if (className == QLatin1String("QRadioButton")) {
        return new ClickingButtonAccessible(static_cast<QRadioButton *>(object), QAccessible::RadioButton);
    }
    return nullptr;
}

} // namespace

void installAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        return true;
    }();
    Q_UNUSED(installed);
}

void setDataLabelCaption(QLabel *label, const QString &caption)
{
    if (!label)
        return;
    installAccessibility();
    QString plain = caption;
    plain.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    plain.remove(QLatin1Char('&'));
    plain.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    label->setProperty(DataCaption, plain.trimmed());
    // A screen reader that already looked at the label hears of its new name.
    QAccessibleEvent event(label, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

} // namespace fjk
