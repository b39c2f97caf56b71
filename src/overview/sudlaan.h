// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the loans overview SUDLÅN and its registration.

#pragma once

#include "loansquery.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace fjk {

class AppContext;
class DataGrid;
class GridModel;
class LoansModel;
class WindowRegistry;
struct CollectionDescriptor;

// The window's name, in the registry and as the report catalogue's SYSTEMNAVN.
inline const QString LoansWindowName = QStringLiteral("SUDLÅN");

// SUDLÅN: every film, album and program lent out, oldest loan first, with
// the days it has been out; loans out longer than the settings allow are
// marked. A filter by borrower and by collection; Enter or a double click
// opens the record in its editor; "Tilbagelever" takes the selected loans
// back in one transaction; "Udskriv" prints the list through the report dialog.
class SUDLAAN final : public QWidget
{
    Q_OBJECT

public:
    // today: the date days out are counted to (tests set their own).
    SUDLAAN(AppContext &ctx, QWidget *parent = nullptr, TodayFunction today = systemToday);
    ~SUDLAAN() override;
    Q_DISABLE_COPY_MOVE(SUDLAAN)

    // Reads the list again, keeping the filter and, where it is still
    // listed, the record the cursor is on.
    Q_INVOKABLE void Form_Activate();
    Q_INVOKABLE void ShowSelected();
    Q_INVOKABLE void ReturnSelected();
    Q_INVOKABLE void PrintReport();

    [[nodiscard]] DataGrid *grid() const noexcept { return m_grid; }
    [[nodiscard]] GridModel *gridModel() const noexcept;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill();
    void fillBorrowers();
    [[nodiscard]] LoansFilter filter() const;
    [[nodiscard]] QList<int> selectedRows() const;
    [[nodiscard]] LentRecord recordAt(int row) const;
    void updateStatus();

    AppContext &m_ctx;
    TodayFunction m_today;
    QComboBox *m_borrower = nullptr;
    QComboBox *m_collection = nullptr;
    DataGrid *m_grid = nullptr;
    LoansModel *m_model = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_show = nullptr;
    QPushButton *m_return = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_close = nullptr;
    bool m_filling = false;
};

// What the report dialog lists for the loans overview: the catalogue rows
// whose SYSTEMNAVN is the window's name. The overview is no collection of its
// own; its lists offer no printing of one record, so nothing else of it is read.
[[nodiscard]] const CollectionDescriptor &loansReportSystem();

// Registers SUDLÅN.
void registerLoansWindow(WindowRegistry &registry);

} // namespace fjk
