// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: typed text through the box-to-field conversions and back.

// What the user types in a box goes through TextToField and parseDate before
// it reaches the file; stored values come back through FieldToText.
#include "convert.h"

#include <QString>
#include <QVariant>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const int modes[] = {0, 1, 2, 10, 20, 7};
    const int mode = modes[data[0] % 6];
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    (void)fjk::TextToField(text, static_cast<fjk::ToField>(mode));
    if (const auto date = fjk::parseDate(text); date && !date->isValid())
        __builtin_trap(); // a date that parses is a real date
    (void)fjk::trimSpaces(text);
    for (int out = 0; out <= 5; ++out) {
        (void)fjk::FieldToText(QVariant(text), static_cast<fjk::ToText>(out));
        (void)fjk::FieldToText(QVariant(), static_cast<fjk::ToText>(out));
    }
    if (size >= 9) {
        qint64 number = 0;
        for (int i = 1; i < 9; ++i)
            number = (number << 8) | data[i];
        for (int out = 0; out <= 4; ++out)
            (void)fjk::FieldToText(QVariant(number), static_cast<fjk::ToText>(out));
        (void)fjk::FieldToText(QVariant(static_cast<double>(number) / 7.0), fjk::ToText::Number);
    }
    return 0;
}
