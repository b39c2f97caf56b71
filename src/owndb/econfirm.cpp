// SPDX-License-Identifier: GPL-3.0-or-later
// The box that says the own database has been built and where to open it.

#include "econfirm.h"

#include "style.h"
#include "widgethelpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace fjk {

// The title bar shows no close or system-menu button, so the OK button is the visible way out of
// the box.
ECONFIRM::ECONFIRM(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ECONFIRM"));
    // It has no help page of its own: F1 opens the wizard's.
    setProperty("helpTopic", QStringLiteral("ewizard"));
    setWindowTitle(QStringLiteral("Fjordkisten: Opret din egen database"));
    setModal(true);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(Style::icon(QStringLiteral("own")).pixmap(twipsX(720), twipsY(720)));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    picture->setAccessibleName(QStringLiteral("Firkløver"));

    auto *text = new QLabel(QStringLiteral("Din database er nu bygget færdig.\n\n"
                                           "Tryk på knappen med firkløveren for at åbne databasen."),
                            this);
    text->setObjectName(QStringLiteral("Text1"));
    QFont bold = text->font();
    bold.setBold(true);
    text->setFont(bold);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Word wrap alone would let the layout squeeze the text into a narrow column; this width keeps
    // the two sentences readable.
    text->setMinimumWidth(twipsX(3600));

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    // Being both default and auto-default makes Enter press OK wherever focus is in the box.
    ok->setDefault(true);
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *row = new QHBoxLayout;
    row->setSpacing(twipsX(240));
    row->addWidget(picture);
    row->addWidget(text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(twipsX(240), twipsY(240), twipsX(240), twipsY(180));
    layout->addLayout(row);
    layout->addLayout(buttons);
    // The box takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ok->setFocus();
}

void ECONFIRM::showEvent(QShowEvent *event)
{
    // Centring comes after the base handler so the fixed size is already in place; it happens on
    // every show.
    QDialog::showEvent(event);
    CenterOnScreen(this);
}

} // namespace fjk
