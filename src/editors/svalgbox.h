// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the lookup window SVALGBOX.

#pragma once

#include "toolbar.h"

#include <QWidget>

class QLineEdit;
class QToolBar;

namespace fjk {

class AppContext;
class DataGrid;
class GridModel;

// The lookup window: the rows of one lookup list (the category of the
// pending request), searched while typing, edited in place, and handed back
// to the asking window by a double click.
class SVALGBOX final : public QWidget
{
    Q_OBJECT

public:
    explicit SVALGBOX(AppContext &ctx, QWidget *parent = nullptr);
    ~SVALGBOX() override;
    Q_DISABLE_COPY_MOVE(SVALGBOX)

    // How the lookup pick opens this window (registered as the lookup
    // window): by its name through the host, then showing `category`.
    static QWidget *openFor(AppContext &ctx, const QString &category);

    Q_INVOKABLE void MoveFirst();
    Q_INVOKABLE void MovePrevius();
    Q_INVOKABLE void MoveNext();
    Q_INVOKABLE void MoveLast();
    Q_INVOKABLE void Form_Activate();
    Q_INVOKABLE void Form_LostFocus();
    // Double click on the grid (also Enter on a row): hands the row back.
    Q_INVOKABLE void Transfer();

    [[nodiscard]] DataGrid *grid() const { return m_grid; }
    // The list the window shows (the category at its last activation).
    [[nodiscard]] const QString &shownCategory() const { return m_category; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void search();
    void fitToList();
    void move(RecordMove to);
    void toolbarClicked(const QString &key);

    AppContext &m_ctx;
    QToolBar *m_toolbar = nullptr;
    QWidget *m_frame = nullptr;
    QLineEdit *m_searchValue = nullptr;
    QLineEdit *m_searchText = nullptr;
    DataGrid *m_grid = nullptr;
    GridModel *m_model = nullptr;
    QString m_category;
    int m_listType = 1;
    bool m_placed = false;
};

} // namespace fjk
