// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the screen reader support of the kit's controls.

#pragma once

#include <QString>

class QLabel;

namespace fjk {

// What assistive technology gets from our controls beyond Qt's defaults:
//  - a label that shows data (the town beside a postal code) is read as its
//    caption and its text ("By: Aarhus C"), always the text it shows now;
//  - check boxes and option buttons toggled or pressed through their
//    accessible action are clicked, so the same handler runs as for the mouse.
// Installed once; every window's look (Style::applyWindow) makes sure of it.
void installAccessibility();

// Marks a label as showing data under `caption` (without access-key marks).
void setDataLabelCaption(QLabel *label, const QString &caption);

} // namespace fjk
