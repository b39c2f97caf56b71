#pragma once

#include "searchbase.h"

class QLabel;

namespace fjk {

// TSØG: searches the contacts by name, address, postal code and birth date.
class TSOG final : public SearchBase
{
    Q_OBJECT

public:
    explicit TSOG(AppContext &ctx, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(TSOG)

protected:
    void lookupPicked(int index, const QString &value, const QString &text) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void POSTNR_LostFocus();

    QLabel *m_by = nullptr;
};

} // namespace fjk
